/*
 * Fixes the German runtime messages for input/output error codes and the mapping from errno values
 * to those codes.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/InOutErrors.h"

namespace {

// Codes without a text of their own, such as 32, 112 and 0, fall back to "E/A-Fehler" followed by
// the number.
TEST(InOutErrors, MessagesOfTheCodes) {
  const struct {
    int code;
    const char* message;
  } cases[] = {
      {2, "Datei nicht gefunden"},
      {3, "Ungültiger Dateiname"},
      {4, "Zu viele geöffnete Dateien"},
      {5, "Dateizugriff verweigert"},
      {100, "Versuch hinter dem Dateiende zu lesen"},
      {101, "Zu wenig Speicherplatz"},
      {106, "Ungültige numerische Eingabe"},
      {32, "E/A-Fehler 32"},
      {112, "E/A-Fehler 112"},
      {0, "E/A-Fehler 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::InOutErrorMessage(c.code), c.message) << c.code;
}

TEST(InOutErrors, ErrnoValuesMapToTheRuntimeCodes) {
  const struct {
    int errnoValue;
    int code;
  } cases[] = {
      {ENOENT, 2},  {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {EMFILE, 4},   {EACCES, 5},
      {EROFS, 5},   {EISDIR, 5},  {ETXTBSY, 32},     {ENOSPC, 112}, {EDQUOT, 112},
      {EFBIG, 112}, {EIO, 31},    {EINVAL, 31},
  };
  // The error built from errno carries both the mapped code and the message for that code; errno
  // values with no closer match, like EIO and EINVAL, give 31.
  for (const auto& c : cases) {
    const platform::EInOutError error = platform::InOutErrorOfErrno(c.errnoValue);
    EXPECT_EQ(error.ErrorCode, c.code) << c.errnoValue;
    EXPECT_EQ(error.what(), platform::InOutErrorMessage(c.code));
  }
}

}  // namespace
