/// What several test executables share: keeping the GL driver loaded so that the leak checker
/// can name (and skip) the few blocks Mesa leaves allocated at exit.
#pragma once

namespace testsupport {
/// Call after the first GL device was made: pins the driver's libraries until exit.
void keepGlDriverLoaded();
}  // namespace testsupport
