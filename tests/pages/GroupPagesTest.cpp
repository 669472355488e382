/*
 * Checks the exact page built for a variable group, first with a type alone and then with
 * definition and notes in language NO. The label databases supply headings and type names, and the
 * expected text has to match byte for byte.
 */
#include <gtest/gtest.h>

#include "pages/GroupPages.h"
#include "palvoro/container/VarGroupDef.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/Universe.h"
#include "tests/pages/PagesTesting.h"

using namespace PagesTesting;

namespace {

TEST(GroupPages, VariableGroupsShowTheTypeAlwaysAndTextsWhenSet)
{
    TLabels labels;
    Palvoro::TVarGroupDef def("G1");
    def.SetType(2);
    EXPECT_EQ(Pages::GetVarGroupInfoAsHTML(def, labels.DBs()),
              FrameOpening + "<h5>VGIH_TYPE</h5>\nVarGroupType$grid<br/>\n" + FrameClosing);
    // Three blanks count as a set text: the notes section appears, with the second and third blank
    // made no-break.
    def.SetNotes(Palvoro::TLinkedText("   "));
    def.SetDefinition(Palvoro::TLinkedText("<b>x</b> & \"q\"  a\nb"));
    labels.SetLanguage("NO");
    EXPECT_EQ(Pages::GetVarGroupInfoAsHTML(def, labels.DBs()),
              FrameOpening +
                  "<h5>VGIH_TYPE NO</h5>\nVarGroupType$grid NO<br/>\n"
                  "<h5>VGIH_DEFINITION NO</h5>\n&lt;b>x&lt;/b> &amp; &quot;q&quot; &nbsp;a<br/>b<br/>\n"
                  "<h5>VGIH_NOTES NO</h5>\n &nbsp;&nbsp;<br/>\n" +
                  FrameClosing);
}

} // namespace
