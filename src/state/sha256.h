// SHA-256 (FIPS 180-4) of a byte string, as lower-case hex: the stage checksum texts.
#pragma once

#include <string>
#include <string_view>

std::string Sha256Hex(std::string_view _data);
