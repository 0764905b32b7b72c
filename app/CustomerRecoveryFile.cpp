/*
 * Encodes entries as escaped ASCII lines and writes them to a file whose name is picked on the
 * first Save as the first free one in the folder; later Saves rewrite that same file, and Remove
 * deletes it. A failed write keeps the exception's message for Error() and returns false.
 */
#include "app/CustomerRecoveryFile.h"

#include <QFile>
#include <QString>
#include <system_error>
#include <utility>

#include "platform/RuntimeErrors.h"
#include "platform/file/FileBytes.h"

namespace {

constexpr char kStem[] = "Zarel_750_e_customers";
constexpr char kExtension[] = ".txt";
constexpr char kEscape = '%';
constexpr char16_t kFirstPlain = 32;
constexpr char16_t kLastPlain = 126;
constexpr char16_t kLastByte = 255;
constexpr char kHexDigits[] = "0123456789ABCDEF";

QString QtPath(const std::filesystem::path& path) { return QFile::decodeName(path.c_str()); }

}  // namespace

std::string CustomerRecoveryText(const std::vector<std::u16string>& entries) {
  std::string text;
  for (const std::u16string& entry : entries) {
    for (char16_t ch : entry) {
      // A character above 255 cannot be one byte, so the whole text is refused with ERangeError.
      if (ch > kLastByte) throw platform::ERangeError();
      if (ch >= kFirstPlain && ch <= kLastPlain && ch != kEscape) {
        text.push_back(static_cast<char>(ch));
      } else {
        text.push_back(kEscape);
        // The high and low nibbles give the two hex digits; for example, "%" (37, hex 25) becomes
        // "%25".
        text.push_back(kHexDigits[ch >> 4]);
        text.push_back(kHexDigits[ch & 0xF]);
      }
    }
    text.push_back('\n');
  }
  return text;
}

CustomerRecoveryFile::CustomerRecoveryFile(std::filesystem::path folder)
    : folder_(std::move(folder)) {}

std::filesystem::path CustomerRecoveryFile::FreeName() const {
  std::filesystem::path candidate = folder_ / (std::string(kStem) + kExtension);
  std::error_code unreadable;  // a folder that cannot be read makes the saving fail
  // Tries the plain name, then _2, _3 and so on; when exists cannot read the folder it reports
  // false, so that name is taken and the write reports the error.
  for (int number = 2; std::filesystem::exists(candidate, unreadable); ++number) {
    candidate = folder_ / (std::string(kStem) + "_" + std::to_string(number) + kExtension);
  }
  return candidate;
}

bool CustomerRecoveryFile::Save(const std::vector<std::u16string>& entries) {
  // Only the first Save picks a name, so a later Save rewrites the same file instead of starting a
  // new one.
  if (path_.empty()) path_ = FreeName();
  const std::string text = CustomerRecoveryText(entries);
  // Put in place only once complete and on the disk, the folder's entry included.
  try {
    platform::WriteFileBytes(path_, text);
  } catch (const platform::EInOutError& error) {
    error_ = QString::fromUtf8(error.what()).toStdU16String();
    return false;
  }
  // A successful write clears the message of an earlier failure.
  error_.clear();
  return true;
}

void CustomerRecoveryFile::Remove() {
  std::error_code ignored;
  // A file that is already gone is not treated as an error here.
  std::filesystem::remove(path_, ignored);
}

std::u16string CustomerRecoveryFile::PathText() const { return QtPath(path_).toStdU16String(); }
