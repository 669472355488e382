#pragma once
// The open dialog goes through one replaceable function, like the message boxes, so that tests
// and the program's test mode answer it.
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace Ombrix {

struct TOpenDialogRequest {
    std::string Title;
    std::string Filter;       // Qt form: "Palvoro Study (*.Palvoro)"
    std::string InitialDir;
};

// The chosen file's full name, or nothing when cancelled.
using TOpenDialogHandler = std::function<std::optional<std::string>(QWidget* Parent, const TOpenDialogRequest&)>;

// Returns the previous handler; an empty one restores the real dialog.
TOpenDialogHandler SetOpenDialogHandler(TOpenDialogHandler Handler);
std::optional<std::string> ShowOpenDialog(QWidget* Parent, const TOpenDialogRequest& Request);

} // namespace Ombrix
