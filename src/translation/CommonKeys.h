/*
 * Holds one list of string IDs and expands it twice, into a named TKey constant for each entry and
 * into the array All. Callers can hand a constant to the TLanguageDB getters, which compare its
 * Kind with the getter used, while StringIDs in KeyTables.cpp walks All and turns each entry into
 * the one or two IDs a database stores for it. The constants and the array are inline constexpr,
 * so several sources can include the header without clashing definitions or start-up code. A new
 * entry becomes a required string of every language as soon as it is in the list.
 */
#pragma once
// The keys of the common database (GetCommonLangDB).
#include "translation/Keys.h"

// The arguments of X are the ID, its kind, the text's placeholders and the title's own. The second
// argument sets the kind, not the name: FILE_WRITE_FAILED_MESSAGE is Plain and so is one string
// under its bare ID, while FOLDER_CREATE_FAILED is a Message and needs "!FOLDER_CREATE_FAILED$T"
// and "!FOLDER_CREATE_FAILED$M". INVALID_SCREEN_SIZE shows the last argument in use: its title
// carries a %s. Group notes must stay block comments, since a line comment would swallow the
// entries spliced on after it. A backslash ends every line but the last; one left out would end
// the macro there.
#define PALVORO_COMMON_KEYS(X)                                   \
    /* statistics pane */                                        \
    X(FREQUENCIES, Plain, "", "")                                \
    X(CATEGORIES, Plain, "", "")                                 \
    X(VALUE, Plain, "", "")                                      \
    X(LABEL, Plain, "", "")                                      \
    X(N, Plain, "", "")                                          \
    X(WN, Plain, "", "")                                         \
    X(SYSMISS, Plain, "", "")                                    \
    X(MISSING, Plain, "", "")                                    \
    X(SUMMARY_STATISTICS, Plain, "", "")                         \
    X(TYPE, Plain, "", "")                                       \
    X(WEIGHTED, Plain, "", "")                                   \
    X(VALID, Plain, "", "")                                      \
    X(MIN, Plain, "", "")                                        \
    X(MAX, Plain, "", "")                                        \
    X(MEAN, Plain, "", "")                                       \
    X(STDDEV, Plain, "", "")                                     \
    /* variable kinds and measure levels */                      \
    X(VAR_TYPE_NUMERIC, Plain, "", "")                           \
    X(VAR_TYPE_FIXED_STRING, Plain, "", "")                      \
    X(VAR_TYPE_DYNAMIC_STRING, Plain, "", "")                    \
    X(VAR_TYPE_ISO_DATE, Plain, "", "")                          \
    X(MEASURE_TYPE_UNDEFINED, Plain, "", "")                     \
    X(MEASURE_TYPE_NOMINAL, Plain, "", "")                       \
    X(MEASURE_TYPE_ORDINAL, Plain, "", "")                       \
    X(MEASURE_TYPE_SCALE, Plain, "", "")                         \
    /* study tree captions and section headings */               \
    X(DOCUMENT_DESCRIPTION, Plain, "", "")                       \
    X(STUDY_DESCRIPTION, Plain, "", "")                          \
    X(FILE_DESCRIPTION, Plain, "", "")                           \
    X(DATASETS, Plain, "", "")                                   \
    X(VARIABLES, Plain, "", "")                                  \
    X(VARIABLE_GROUPS, Plain, "", "")                            \
    X(OTHER_STUDY_MATERIALS, Plain, "", "")                      \
    X(OTHER_MATERIALS, Plain, "", "")                            \
    X(NO_TITLE, Plain, "", "")                                   \
    X(RELATED_MATERIALS, Plain, "", "")                          \
    X(RELATED_STUDIES, Plain, "", "")                            \
    X(RELATED_PUBLICATIONS, Plain, "", "")                       \
    X(REFERENCES, Plain, "", "")                                 \
    X(EXTERNAL_RESOURCES, Plain, "", "")                         \
    /* opening a study */                                        \
    X(STUDY_NOT_FOUND, Message, "%s", "")                        \
    X(STUDY_ALREADY_OPEN, Message, "%s", "")                     \
    X(STUDY_NOT_READABLE, Message, "%s1 %s2", "")                \
    X(NOT_A_PALVORO_STUDY, Message, "%s", "")                    \
    X(STUDY_TRUNCATED, Message, "%s", "")                        \
    X(STUDY_CORRUPTED, Message, "%s", "")                        \
    X(INCOMPATIBLE_STUDY_VERSION, Message, "%s", "")             \
    X(STUDY_CHANGED, Message, "%s", "")                          \
    X(REOPEN_LIST_STUDY_NOT_FOUND, Message, "%s", "")            \
    X(INVALID_STUDY_TEMPLATE, Message, "%s", "")                 \
    X(INVALID_RESDESC_TEMPLATE, Message, "%s", "")               \
    /* data tab and page links */                                \
    X(VARIABLE_NOT_READABLE, Message, "%s1 %s2", "")             \
    X(LINK_NOT_OPENED, Message, "%s", "")                        \
    /* start-up */                                               \
    X(INVALID_SCREEN_SIZE, Message, "%s %width %height", "%s")   \
    /* exports */                                                \
    X(OVERWRITE_DATASET, Message, "%s", "")                      \
    X(FILE_OVERWRITE_FAILED_MESSAGE, Plain, "%s", "")            \
    X(OPERATION_FAILED, Plain, "", "")                           \
    X(SPSS_POR, Plain, "", "")                                   \
    X(SPSS_SYNTAX, Plain, "", "")                                \
    X(SAS_SYNTAX, Plain, "", "")                                 \
    X(FIXED_FORMAT_TEXT, Plain, "", "")                          \
    X(DELIMITED_TEXT, Plain, "", "")                             \
    X(SPECIFY_EXPORT_FOLDER, Plain, "", "")                      \
    X(FOLDER_ALREADY_EXISTS, Message, "%s", "")                  \
    X(OVERWRITE_DATASETS_QUESTION, Plain, "", "")                \
    X(UNSUPPORT_EXPORT_FORMAT, Message, "%s", "")                \
    X(UNSUPPORT_STUDY_EXPORT_FORMAT, Message, "%s", "")          \
    /* variable locations of the fixed-column formats */         \
    X(UNDEFINED_VAR_WIDTH, Message, "%s1 %s2", "")               \
    X(INVALID_DATE_VAR_WIDTH, Message, "%s1 %s2", "")            \
    X(UNDEFINED_VAR_START_COL, Message, "%s1 %s2", "")           \
    X(DUPLICATING_START_COLUMNS, Message, "%s1 %s2 %s3 %s4", "") \
    X(OVERLAPPING_VARIABLES, Message, "%s1 %s2 %s3", "")         \
    X(UNDEFINED_VAR_WIDTH_SIMPLE, Message, "%s1", "")            \
    X(INVALID_DATE_VAR_WIDTH_SIMPLE, Message, "%s1", "")         \
    X(UNDEFINED_VAR_START_COL_SIMPLE, Message, "%s1", "")        \
    X(DUPLICATING_START_COLUMNS_SIMPLE, Message, "%s1 %s2 %s3", "") \
    X(OVERLAPPING_VARIABLES_SIMPLE, Message, "%s1 %s2", "")         \
    X(EXPORT_NOT_AVAILABLE, Message, "%s", "")                   \
    X(DUPLICATE_EXPORT_FILE, Message, "%s %s1 %s2", "")          \
    X(INVALID_DATASET_FILE_NAME, Message, "%s", "")              \
    X(FOLDER_CREATE_FAILED, Message, "%s", "")                   \
    X(FILE_WRITE_FAILED_MESSAGE, Plain, "%s", "")

namespace Translation::Keys::Common {
// The constants come first because the array's elements are their bare names: STUDY_NOT_FOUND
// becomes a TKey with Name "STUDY_NOT_FOUND" here and the element STUDY_NOT_FOUND in All below.
// All holds copies in list order, their pointers leading to the same literals. No semicolon
// follows this call, as each expansion brings its own. An ID listed twice would define one
// constant twice and not compile. IDs such as N, MIN or MAX must not be object-like macros where
// this is expanded, or the constant would take the macro's text as its name while #Id kept the
// spelling.
PALVORO_COMMON_KEYS(PALVORO_KEY_CONSTANT)
inline constexpr TKey All[] = {PALVORO_COMMON_KEYS(PALVORO_KEY_ENTRY)};
} // namespace Translation::Keys::Common
