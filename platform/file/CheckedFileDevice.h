#pragma once
// A file written through QIODevice that keeps the operating system's error code of the first
// failed write or close, which QFile reports only as a text. Writes go straight to the file.

#include <QIODevice>
#include <filesystem>

namespace platform {

class CheckedFileDevice final : public QIODevice {
 public:
  // Creates or empties the file and opens it for writing; throws EInOutError when it cannot.
  explicit CheckedFileDevice(const std::filesystem::path& path);
  ~CheckedFileDevice() override;
  CheckedFileDevice(const CheckedFileDevice&) = delete;
  CheckedFileDevice& operator=(const CheckedFileDevice&) = delete;

  // The errno value of the first failed write or close; 0 while all went well.
  [[nodiscard]] int Error() const { return error_; }

  [[nodiscard]] bool isSequential() const override { return true; }
  void close() override;

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char* data, qint64 size) override;

 private:
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace platform
