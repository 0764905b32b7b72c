#pragma once
// Shared by the fuzz targets: the input as text, and a property check that stops the run.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Each byte one character (codes 0 to 255), so that digits, blanks and signs are common.
[[nodiscard]] inline std::u16string BytesAsText(const std::uint8_t* data, std::size_t size) {
  return std::u16string(data, data + size);
}

// A broken property is a finding like a crash: libFuzzer keeps the input that caused it.
inline void Check(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}
