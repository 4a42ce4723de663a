/// What a describe() body needs: Describe<T> with every value codec, so that fields of any
/// kind (numbers, vectors, references, assets, records...) can be named.
#pragma once

#include "engine/reflect/Codec.h"
#include "engine/reflect/Type.h"
