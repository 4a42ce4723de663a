/// The content folder's identity: one SHA-256 over every regular file below it, so a run made
/// with other content can be told apart from one made with this (the online service checks a
/// run's content before it replays it). Files are taken in the order of their paths relative to
/// the folder ("/" between parts), each fed as its path, a zero byte, its size in decimal, a
/// zero byte and its bytes.
#pragma once

#include <string>

namespace engine::content {

/// The 64 hex digits of the folder's hash; raises a ContentError naming a file that cannot be
/// read.
std::string folderHash(const std::string& dir);

}  // namespace engine::content
