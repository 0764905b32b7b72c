#pragma once
// Clear measurements keeps the customer entries it read in a file beside the working database
// until every one of them has been written back to the instrument, so that a write-back that
// fails loses none of them.
//
// The file is ASCII text: one entry a line, in the order read, each line ended by a line feed.
// Characters 32 to 126 other than "%" stand as they are; "%" and every other byte (0 to 31, 127
// to 255) are written as "%" and two upper-case hex digits. So each entry keeps every one of its
// bytes, blanks at either end included, and an editor shows it as the instrument holds it. An
// empty entry is an empty line.

#include <filesystem>
#include <string>
#include <vector>

// The text of the file for the entries (each character one byte, 0 to 255).
[[nodiscard]] std::string CustomerRecoveryText(const std::vector<std::u16string>& entries);

class CustomerRecoveryFile {
 public:
  // The file goes into folder as "Zarel_750_e_customers.txt"; when a file of that name is
  // there already (left by an earlier write-back that failed), a number is added to the name.
  explicit CustomerRecoveryFile(std::filesystem::path folder);

  // Writes the entries into the file, replacing what an earlier Save wrote. The file is
  // replaced only once it is complete. False when it could not be written: Error() tells why.
  [[nodiscard]] bool Save(const std::vector<std::u16string>& entries);
  // Removes the file.
  void Remove();

  // The file's path, once Save has chosen it.
  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }
  // The path as the user reads it.
  [[nodiscard]] std::u16string PathText() const;
  [[nodiscard]] const std::u16string& Error() const { return error_; }

 private:
  [[nodiscard]] std::filesystem::path FreeName() const;

  std::filesystem::path folder_;
  std::filesystem::path path_;
  std::u16string error_;
};
