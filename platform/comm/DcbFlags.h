#pragma once
// Bits of DCB::Flags, laid out as in the Windows device-control block.

#include <cstdint>

namespace platform {

inline constexpr uint32_t kDcbBinary = 0x1;           // fBinary
inline constexpr uint32_t kDcbParity = 0x2;           // fParity: check parity on input
inline constexpr uint32_t kDcbOutxCtsFlow = 0x4;      // fOutxCtsFlow
inline constexpr uint32_t kDcbOutxDsrFlow = 0x8;      // fOutxDsrFlow
inline constexpr uint32_t kDcbDsrSensitivity = 0x40;  // fDsrSensitivity
inline constexpr uint32_t kDcbOutX = 0x100;           // fOutX: XON/XOFF on output
inline constexpr uint32_t kDcbInX = 0x200;            // fInX: XON/XOFF on input
inline constexpr uint32_t kDcbErrorChar = 0x400;      // fErrorChar

// The two-bit line-control fields fDtrControl (bits 4-5) and fRtsControl (bits 12-13).
inline constexpr int kDcbDtrControlShift = 4;
inline constexpr int kDcbRtsControlShift = 12;
inline constexpr uint32_t kDcbLineControlMask = 0x3;

enum class LineControl : uint32_t { kDisable = 0, kEnable = 1, kHandshake = 2, kToggle = 3 };

[[nodiscard]] constexpr uint32_t LineControlBits(LineControl value, int shift) {
  return static_cast<uint32_t>(value) << shift;
}

[[nodiscard]] constexpr LineControl LineControlOf(uint32_t flags, int shift) {
  return static_cast<LineControl>((flags >> shift) & kDcbLineControlMask);
}

}  // namespace platform
