#pragma once
// Errors of the database and dataset layer. The message is the raising component's name, ": "
// and the text, as the standard error box shows it. what() is UTF-8.

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

class EDatabaseError : public std::runtime_error {
 public:
  EDatabaseError(std::string_view componentName, std::string_view text)
      : std::runtime_error(std::string(componentName) + ": " + std::string(text)) {}
};

// The dataset layer's texts (German) and the database layer's texts (English).
inline constexpr std::string_view kClosedDataSetText =
    "Operation bei geschlossener Datenmenge nicht ausführbar";
inline constexpr std::string_view kOpenDataSetText =
    "Operation bei geöffneter Datenmenge nicht ausführbar";
inline constexpr std::string_view kEmptyDataSetText =
    "Operation bei leerer Datenmenge nicht ausführbar";
inline constexpr std::string_view kNotEditingText =
    "Datenmenge nicht im Bearbeitungs- oder Einfügemodus";

// "Database file '<file>' does not exist".
[[nodiscard]] inline std::string MissingDatabaseFileText(std::string_view file) {
  return "Database file '" + std::string(file) + "' does not exist";
}

}  // namespace platform
