// The registry file: any text is read without failing, and the keys read, written back as a
// registry file and read again, are the same keys.
#include <cstdio>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "platform/Utf8.h"
#include "platform/registry/RegFile.h"

namespace {

using platform::registry::KeyTable;

std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::u16string Hex(unsigned number, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*x", digits, number);
  return Ascii(buffer);
}

std::u16string Quoted(const std::u16string& text) {
  std::u16string quoted = u"\"";
  for (char16_t ch : text) {
    if (ch == u'"' || ch == u'\\') quoted += u'\\';
    quoted += ch;
  }
  return quoted + u'"';
}

// Every value as hex(type):bytes, the one form that holds any type and any bytes.
std::u16string RegText(const KeyTable& table) {
  std::u16string text = u"Windows Registry Editor Version 5.00\r\n";
  for (const auto& [path, values] : table) {
    text += u"\r\n[" + path + u"]\r\n";
    for (const auto& [name, value] : values) {
      text += name.empty() ? u"@" : Quoted(name);
      text += u"=hex(" + Hex(value.type, 1) + u"):";
      for (std::size_t i = 0; i < value.data.size(); ++i) {
        if (i > 0) text += u',';
        text += Hex(value.data[i], 2);
      }
      text += u"\r\n";
    }
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const KeyTable table = platform::registry::ParseRegText(
      platform::FromUtf8(std::string(reinterpret_cast<const char*>(data), size)));
  Check(platform::registry::ParseRegText(RegText(table)) == table,
        "keys written back read the same");
  return 0;
}
