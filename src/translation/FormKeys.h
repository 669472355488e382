#pragma once
// The form keys each database holds: a form's caption under "#" + form key, a component's caption
// and hint under "#" + form key + ":" + component name + "$C" / "$H". Form translation looks them
// up by the names of the forms and components; the tables let the tests prove each is shipped.
namespace Translation::Keys::Forms {

// The program's database: the main window.
inline constexpr const char* Program[] = {
    "#MainForm",
    "#MainForm:OpenAction$C",
    "#MainForm:OpenAction$H",
    "#MainForm:ExitAction$C",
    "#MainForm:ExitAction$H",
    "#MainForm:AboutAction$C",
    "#MainForm:AboutAction$H",
    "#MainForm:ExportDatasetAction$C",
    "#MainForm:ExportDatasetAction$H",
    "#MainForm:ExportAllDatasetsAction$C",
    "#MainForm:ExportAllDatasetsAction$H",
    "#MainForm:ExportDDIAction$C",
    "#MainForm:ExportDDIAction$H",
    "#MainForm:ExportDCAction$C",
    "#MainForm:ExportDCAction$H",
    "#MainForm:ExportAllDCAction$C",
    "#MainForm:ExportAllDCAction$H",
    "#MainForm:CopyAction$C",
    "#MainForm:CopyAction$H",
    "#MainForm:SelectAllAction$C",
    "#MainForm:SelectAllAction$H",
    "#MainForm:FileMItem$C",
    "#MainForm:EditMItem$C",
    "#MainForm:HelpMItem$C",
    "#MainForm:ReopenMItem$C",
    "#MainForm:LanguageMItem$C",
    "#MainForm:StudyContentLabel$C",
    "#MainForm:ViewLabelsBtn$H",
    "#MainForm:VarInfoDDP$C",
    "#MainForm:VarStatsTab$C",
    "#MainForm:VarDocTab$C",
    "#MainForm:VarInfoTab$C",
    "#MainForm:OpenDialog$C",
    "#MainForm:ExportDatasetDialog$C",
    "#MainForm:ExportDDIDialog$C",
    "#MainForm:ExportDCDialog$C",
};

// The common database: the buttons several forms and the message boxes share, the Export
// Datasets dialog, the about box, the progress form.
inline constexpr const char* Common[] = {
    "#COMMON_BUTTONS:OKBtn$C",
    "#COMMON_BUTTONS:CancelBtn$C",
    "#COMMON_BUTTONS:YesBtn$C",
    "#COMMON_BUTTONS:NoBtn$C",
    "#ExportDatasetsForm",
    "#ExportDatasetsForm:ExportFormatLabel$C",
    "#ExportDatasetsForm:ExportFolderLabel$C",
    "#ExportDatasetsForm:BrowseBtn$H",
    "#ExportDatasetsForm:NewSubFolderCB$C",
    "#ExportDatasetsForm:SubFolderNameLabel$C",
    "#ExportDatasetsForm:DatasetsLabel$C",
    "#ExportDatasetsForm:SelectAllBtn$H",
    "#ExportDatasetsForm:DeselectAllBtn$H",
    "#AboutForm",
    "#AboutForm:NoticeLabel$C",
    "#AboutForm:Comments$C",
    "#AboutForm:CompiledLabel$C",
    "#ProgressForm",
};

} // namespace Translation::Keys::Forms
