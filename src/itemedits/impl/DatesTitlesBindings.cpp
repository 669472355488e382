// Titles, creators, subjects, descriptions, publishers, contributors and dates: their bindings and their installation.
#include "itemedits/impl/ResDescBinding.h"
#include "itemedits/impl/ResDescInstall.h"

#define PALVORO_BINDINGS(PART, TOP) \
    PART(ResDescDatesDates, "ResDescDates_Dates", TDateListEdit, Dates, Date) \
    PART(ResDescDatesAcquired, "ResDescDates_Acquired", TDateEdit, Dates, DateAcquired) \
    PART(ResDescDatesAvailable, "ResDescDates_Available", TDateRangeEdit, Dates, DateAvailable) \
    PART(ResDescDatesCreated, "ResDescDates_Created", TDateEdit, Dates, DateCreated) \
    PART(ResDescDatesCutOffDate, "ResDescDates_CutOffDate", TDateEdit, Dates, CutOffDate) \
    PART(ResDescDatesClosed, "ResDescDates_Closed", TDateEdit, Dates, DateClosed) \
    PART(ResDescDatesAccepted, "ResDescDates_Accepted", TDateEdit, Dates, DateAccepted) \
    PART(ResDescDatesCopyrighted, "ResDescDates_Copyrighted", TDateEdit, Dates, DateCopyrighted) \
    PART(ResDescDatesSubmitted, "ResDescDates_Submitted", TDateEdit, Dates, DateSubmitted) \
    PART(ResDescDatesDeclared, "ResDescDates_Declared", TDateEdit, Dates, DateDeclared) \
    PART(ResDescDatesIssued, "ResDescDates_Issued", TDateEdit, Dates, DateIssued) \
    PART(ResDescDatesModified, "ResDescDates_Modified", TDateListEdit, Dates, DateModified) \
    PART(ResDescDatesNextVersionDue, "ResDescDates_NextVersionDue", TDateEdit, Dates, NextVersionDue) \
    PART(ResDescDatesUpdatingFrequency, "ResDescDates_UpdatingFrequency", TSingleLineEdit, Dates, UpdatingFrequency) \
    PART(ResDescDatesValid, "ResDescDates_Valid", TDateRangeEdit, Dates, DateValid) \
    PART(DescriptionDescription, "Description_Description", TMultiLineEdit, Description, Text) \
    PART(DescriptionTableOfContents, "Description_TableOfContents", TMultiLineEdit, Description, TableOfContents) \
    PART(DescriptionAbstract, "Description_Abstract", TMultiLineEdit, Description, Abstract) \
    PART(SubjectsSubjects, "Subjects_Subjects", TMultiLineListEdit, Subjects, Subject) \
    PART(SubjectsCategories, "Subjects_Categories", TSingleLineListEdit, Subjects, Category) \
    PART(SubjectsKeywords, "Subjects_Keywords", TSingleLineListEdit, Subjects, Keyword) \
    PART(SubjectsPersons, "Subjects_Persons", TSingleLineListEdit, Subjects, Person) \
    PART(SubjectsProcessIdentifiers, "Subjects_ProcessIdentifiers", TSingleLineListEdit, Subjects, ProcessIdentifier) \
    PART(SubjectsProgrammes, "Subjects_Programmes", TSingleLineListEdit, Subjects, Programme) \
    PART(SubjectsProjects, "Subjects_Projects", TSingleLineListEdit, Subjects, Project) \
    PART(TitlesTitle, "Titles_Title", TSingleLineEdit, Titles, Title) \
    PART(TitlesAlternativeTitles, "Titles_AlternativeTitles", TSingleLineListEdit, Titles, AlternativeTitle) \
    TOP(Creators, "Creators", TMultiLineListEdit, Creators) \
    TOP(Publishers, "Publishers", TMultiLineListEdit, Publishers) \
    TOP(Contributors, "Contributors", TMultiLineListEdit, Contributors)

namespace {
PALVORO_BINDINGS(PALVORO_PART_BINDING, PALVORO_TOP_BINDING)
} // namespace

namespace ResDescTemplatesImpl {

void InstallDatesTitlesBindings(ResDescTemplates::TItemEditManager& Manager)
{
    PALVORO_BINDINGS(PALVORO_INSTALL_PART_BINDING, PALVORO_INSTALL_TOP_BINDING)
}

} // namespace ResDescTemplatesImpl
