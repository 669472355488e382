#pragma once
// The open dialog goes through one replaceable function, like the message boxes, so that tests
// and the program's test mode answer it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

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

// The save dialogs: the filters in order, the filter position counted from 1. The dialog asks
// nothing about existing files (the callers force the extension first and ask themselves) and
// adds no suffix.
struct TSaveDialogRequest {
    std::string Title;
    std::vector<std::string> Filters; // Qt form, each "SPSS (*.sav)"
    int FilterIndex = 1;
    std::string FileName;             // the proposed name, bare or full
    std::string InitialDir;
};

struct TSaveDialogResult {
    std::string FileName;             // full name, as chosen
    int FilterIndex = 1;
};

using TSaveDialogHandler =
    std::function<std::optional<TSaveDialogResult>(QWidget* Parent, const TSaveDialogRequest&)>;
TSaveDialogHandler SetSaveDialogHandler(TSaveDialogHandler Handler);
std::optional<TSaveDialogResult> ShowSaveDialog(QWidget* Parent, const TSaveDialogRequest& Request);

// The folder browser: the chosen folder, or nothing when cancelled.
using TFolderDialogHandler =
    std::function<std::optional<std::string>(QWidget* Parent, const std::string& Caption, const std::string& Start)>;
TFolderDialogHandler SetFolderDialogHandler(TFolderDialogHandler Handler);
std::optional<std::string> ShowFolderDialog(QWidget* Parent, const std::string& Caption, const std::string& Start);

} // namespace Ombrix
