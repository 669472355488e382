/*
 * Lists key names once, as two X-macros, and expands each list twice: into constants for code that
 * looks up a single text, and into a constexpr array for code that goes over a whole list. The
 * macro passed as X decides what a row becomes, so the constants and the array cannot drift apart.
 * One list holds the texts of the program's own screens and dialogs, the other the texts that a
 * database may leave out. PALVORO_KEY_CONSTANT and PALVORO_KEY_ENTRY must be defined before the
 * expansions at the end.
 */
#pragma once
// The keys of the program's own database (GetLangDB).
#include "translation/Keys.h"

// A new key needs one row here and nothing else in this header: the row for BV_YES reaches both
// PALVORO_KEY_CONSTANT and PALVORO_KEY_ENTRY with the same four arguments. The list is one logical
// line, so each row but the last ends in a backslash; without it the macro would stop there and
// the rows below would be stray code. For the same reason the group headings are block comments,
// as a line comment would swallow every row after it. The order of the rows is the order of the
// elements in All.
#define PALVORO_PROGRAM_KEYS(X)                      \
    /* dataset, resource and group pages */          \
    X(DIH_VARIABLE_COUNT, Plain, "", "")             \
    X(DIH_CASE_COUNT, Plain, "", "")                 \
    X(RIH_RESOURCE, Plain, "", "")                   \
    X(BV_YES, Plain, "", "")                         \
    X(BV_NO, Plain, "", "")                          \
    X(VGIH_TYPE, Plain, "", "")                      \
    X(VGIH_LABEL, Plain, "", "")                     \
    X(VGIH_TEXT, Plain, "", "")                      \
    X(VGIH_DEFINITION, Plain, "", "")                \
    X(VGIH_UNIVERSE, Plain, "", "")                  \
    X(VGIH_NOTES, Plain, "", "")                     \
    X(OMIH_TITLE, Plain, "", "")                     \
    X(OMIH_URI, Plain, "", "")                       \
    X(OMIH_DESCRIPTION, Plain, "", "")               \
    X(OMIH_NOTES, Plain, "", "")                     \
    /* variable information page */                  \
    X(VIH_NAME, Plain, "", "")                       \
    X(VIH_LABEL, Plain, "", "")                      \
    X(VIH_TYPE, Plain, "", "")                       \
    X(VIH_DATASET, Plain, "", "")                    \
    X(VIH_STRING_LENGTH, Plain, "", "")              \
    X(VIH_MISSING_VALUES, Plain, "", "")             \
    X(VIH_DECIMALS, Plain, "", "")                   \
    X(VIH_IMPLICIT_DECIMALS, Plain, "", "")          \
    X(VIH_MEASURE, Plain, "", "")                    \
    X(VIH_POSITION, Plain, "", "")                   \
    X(VIH_WIDTH, Plain, "", "")                      \
    X(VIH_RECORD, Plain, "", "")                     \
    X(VIH_WEIGHTS, Plain, "", "")                    \
    X(VIH_IS_WEIGHT_VARIABLE, Plain, "", "")         \
    X(VIH_IS_TIME_VARIABLE, Plain, "", "")           \
    X(VIH_IS_GEOGRAPHICAL, Plain, "", "")            \
    /* columns of the list tables on template pages */ \
    X(PRODUCERS_NAME, Plain, "", "")                 \
    X(PRODUCERS_ABBREVIATION, Plain, "", "")         \
    X(PRODUCERS_AFFILIATION, Plain, "", "")          \
    X(PRODUCERS_ROLE, Plain, "", "")                 \
    X(FUNDINGS_AGENCY, Plain, "", "")                \
    X(FUNDINGS_ABBREVIATION, Plain, "", "")          \
    X(FUNDINGS_GRANT_NUMBER, Plain, "", "")          \
    X(FUNDINGS_ROLE, Plain, "", "")                  \
    X(AUTHORS_NAME, Plain, "", "")                   \
    X(AUTHORS_AFFILIATION, Plain, "", "")            \
    X(ACKNOWLEDGMENTS_NAME, Plain, "", "")           \
    X(ACKNOWLEDGMENTS_AFFILIATION, Plain, "", "")    \
    X(ACKNOWLEDGMENTS_ROLE, Plain, "", "")           \
    X(DISTRIBUTORS_NAME, Plain, "", "")              \
    X(DISTRIBUTORS_ABBREVIATION, Plain, "", "")      \
    X(DISTRIBUTORS_AFFILIATION, Plain, "", "")       \
    X(DISTRIBUTORS_URI, Plain, "", "")               \
    X(CONTACTS_NAME, Plain, "", "")                  \
    X(CONTACTS_AFFILIATION, Plain, "", "")           \
    X(CONTACTS_EMAIL, Plain, "", "")                 \
    X(CONTACTS_URI, Plain, "", "")                   \
    X(KEYWORDS_TEXT, Plain, "", "")                  \
    X(KEYWORDS_VOCABULARY, Plain, "", "")            \
    X(KEYWORDS_VOCABULARY_URI, Plain, "", "")        \
    X(TIME_PERIOD_START, Plain, "", "")              \
    X(TIME_SPAN_END, Plain, "", "")                  \
    X(TIME_SPAN_CYCLE, Plain, "", "")                \
    X(COUNTRIES_NAME, Plain, "", "")                 \
    X(COUNTRIES_ABBREVIATION, Plain, "", "")         \
    X(DATA_COLLECTORS_NAME, Plain, "", "")           \
    X(DATA_COLLECTORS_ABBREVIATION, Plain, "", "")   \
    X(DATA_COLLECTORS_AFFILIATION, Plain, "", "")    \
    X(STORAGE_LOCATIONS_NAME, Plain, "", "")         \
    X(STORAGE_LOCATIONS_URI, Plain, "", "")          \
    /* page titles of tree selections */             \
    X(DATASET_INFO, Plain, "", "")                   \
    X(VAR_GROUP_INFO, Plain, "", "")                 \
    X(DATA_VIEW, Plain, "", "")                      \
    /* hints of the variable information panel */    \
    X(VAR_INFO_SHOW, Plain, "", "")                  \
    X(VAR_INFO_HIDE, Plain, "", "")                  \
    /* Qt's file dialogs: labels, buttons, columns and not-found messages ("%1" is Qt's) */ \
    X(FILE_DIALOG_LOOK_IN, Plain, "", "")            \
    X(FILE_DIALOG_FILE_NAME, Plain, "", "")          \
    X(FILE_DIALOG_FOLDER_NAME, Plain, "", "")        \
    X(FILE_DIALOG_FILE_TYPE, Plain, "", "")          \
    X(FILE_DIALOG_OPEN, Plain, "", "")               \
    X(FILE_DIALOG_SAVE, Plain, "", "")               \
    X(FILE_DIALOG_CHOOSE, Plain, "", "")             \
    X(FILE_DIALOG_NAME_COLUMN, Plain, "", "")        \
    X(FILE_DIALOG_SIZE_COLUMN, Plain, "", "")        \
    X(FILE_DIALOG_TYPE_COLUMN, Plain, "", "")        \
    X(FILE_DIALOG_DATE_COLUMN, Plain, "", "")        \
    X(FILE_DIALOG_FILE_NOT_FOUND, Plain, "", "")     \
    X(FILE_DIALOG_FOLDER_NOT_FOUND, Plain, "", "")   \
    /* their tool tips, context menu and deleting */ \
    X(FILE_DIALOG_BACK, Plain, "", "")            \
    X(FILE_DIALOG_FORWARD, Plain, "", "")         \
    X(FILE_DIALOG_PARENT_FOLDER, Plain, "", "")   \
    X(FILE_DIALOG_CREATE_FOLDER, Plain, "", "")   \
    X(FILE_DIALOG_LIST_VIEW, Plain, "", "")       \
    X(FILE_DIALOG_DETAIL_VIEW, Plain, "", "")     \
    X(FILE_DIALOG_RENAME, Plain, "", "")          \
    X(FILE_DIALOG_DELETE, Plain, "", "")          \
    X(FILE_DIALOG_SHOW_HIDDEN, Plain, "", "")     \
    X(FILE_DIALOG_NEW_FOLDER, Plain, "", "")      \
    X(FILE_DIALOG_NEW_FOLDER_NAME, Plain, "", "") \
    X(FILE_DIALOG_DELETE_TITLE, Plain, "", "")    \
    X(FILE_DIALOG_DELETE_QUESTION, Plain, "", "") \
    X(FILE_DIALOG_DELETE_PROTECTED, Plain, "", "") \
    X(FILE_DIALOG_DELETE_FAILED, Plain, "", "")

// Qt's own texts that no API sets, which the database may give ("%1" is Qt's or the type
// provider's): where one is missing Qt's own text stays, so a database need not hold them. The
// file dialogs' side bar and type column, the folder dialog's file type, the context menus of
// text fields and text views, and the locale of the dates the dialogs show (a name such as "nb_NO").
#define PALVORO_PROGRAM_QT_KEYS(X)               \
    X(QT_COMPUTER, Plain, "", "")                \
    X(QT_FOLDER_TYPE, Plain, "", "")             \
    X(QT_DRIVE_TYPE, Plain, "", "")              \
    X(QT_FILE_TYPE, Plain, "", "")               \
    X(QT_SUFFIX_FILE_TYPE, Plain, "", "")        \
    X(QT_FOLDERS_FILE_TYPE, Plain, "", "")       \
    X(QT_UNDO, Plain, "", "")                    \
    X(QT_REDO, Plain, "", "")                    \
    X(QT_CUT, Plain, "", "")                     \
    X(QT_COPY, Plain, "", "")                    \
    X(QT_COPY_LINK, Plain, "", "")               \
    X(QT_PASTE, Plain, "", "")                   \
    X(QT_DELETE, Plain, "", "")                  \
    X(QT_SELECT_ALL, Plain, "", "")              \
    X(QT_DATE_LOCALE, Plain, "", "")

namespace Translation::Keys::Program {
// No semicolon follows the list, because whatever ends a declaration has to come from
// PALVORO_KEY_CONSTANT itself. The line after it passes the same rows to PALVORO_KEY_ENTRY, whose
// results stand inside a braced list, and the array takes its size from them, so no count needs
// updating when a row is added or removed. Being inline, the array is one object shared by all
// source files that include this header, not a copy in each.
PALVORO_PROGRAM_KEYS(PALVORO_KEY_CONSTANT)
inline constexpr TKey All[] = {PALVORO_PROGRAM_KEYS(PALVORO_KEY_ENTRY)};
// The same pair for the optional texts. QtTexts is kept apart from All so that code can treat a
// text that may be absent differently from one that is expected; moving QT_UNDO to the first list
// would put it in All and lose that difference. The 15 rows of the list give an array of 15
// elements. Both lists expand into the same namespace, so a name belongs in one of them only, and
// only once.
PALVORO_PROGRAM_QT_KEYS(PALVORO_KEY_CONSTANT)
inline constexpr TKey QtTexts[] = {PALVORO_PROGRAM_QT_KEYS(PALVORO_KEY_ENTRY)};
} // namespace Translation::Keys::Program
