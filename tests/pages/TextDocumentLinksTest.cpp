// What the browser's page view makes of a page: a QTextDocument loaded with a table and both kinds
// of link hands back each link's target exactly as it was before escaping, and the cells' texts.
#include <sstream>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextTable>

#include <gtest/gtest.h>

#include "core/StringUtils.h"
#include "pages/PageHelpers.h"

namespace {

// The function-local static is created at the first call and shared by later ones, since a process
// may hold only one application object.
QGuiApplication& Application()
{
    // QGuiApplication takes argc by reference and goes on using argv, so both must live as long as
    // the application; hence the statics.
    static int argc = 1;
    static char name[] = "test_pages";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    return application;
}

// A link as the page builders write one.
std::string Link(const std::string& Target, const std::string& Text)
{
    return "<a href=\"" + Pages::AttributeToHTML(Target) + "\">" + TextToHTMLUTF8(Text) + "</a><br/>\n";
}

TEST(TextDocumentLinksTest, ATableAndBothLinkKindsKeepTheirRawTargets)
{
    Application();
    // The targets hold characters that escaping changes or that could end the attribute early: an
    // ampersand, spaces, quotes and angle brackets, with a non-ASCII letter in the file path.
    const std::string address = "https://stats.example.org/slce2023/rapport?lang=no&part=a b\"c<d>";
    const std::string file = "/tmp/sample folder/docs/spørreskjema & \"no\".pdf";
    std::ostringstream page;
    Pages::WriteFrameOpening(page);
    Pages::AttributeItemsToHTMLTable(page, {"Name", "Role"}, {{"<b>x</b> & \"q\"", "a  b"}, {"Ø", "r"}});
    page << Link(address, address) << Link(file, "spørreskjema & \"no\".pdf");
    Pages::WriteFrameClosing(page);

    QTextDocument document;
    document.setHtml(QString::fromStdString(page.str()));

    std::vector<std::string> targets;
    // A fragment is a run of text in one format, so each link must come back as a single fragment
    // for the list to hold exactly two targets.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (const QTextFragment fragment = it.fragment(); fragment.charFormat().isAnchor())
                targets.push_back(fragment.charFormat().anchorHref().toStdString());
    EXPECT_EQ(targets, (std::vector<std::string>{address, file}));

    QTextCursor cursor(&document);
    QTextTable* table = nullptr;
    // currentTable() is null for a block outside a table, so the loop goes on until the first
    // block inside one.
    for (QTextBlock block = document.begin(); block.isValid() && table == nullptr; block = block.next())
        table = QTextCursor(block).currentTable();
    ASSERT_NE(table, nullptr);
    // One header row and two data rows.
    EXPECT_EQ(table->rows(), 3);
    EXPECT_EQ(table->columns(), 2);
    // Selects from the first to the last position of the cell; trimmed() then drops white space at
    // either end, so padding does not matter.
    const auto cell = [&](int Row, int Column) {
        QTextCursor at = table->cellAt(Row, Column).firstCursorPosition();
        at.setPosition(table->cellAt(Row, Column).lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return at.selectedText().trimmed().toStdString();
    };
    EXPECT_EQ(cell(1, 0), "<b>x</b> & \"q\"");
    EXPECT_EQ(cell(2, 0), "Ø");
}

} // namespace
