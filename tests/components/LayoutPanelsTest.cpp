/*
 * Lays out real widgets with the equal sizers and the splitter aligner, then compares the
 * resulting geometry in pixels. The shared sizer cases run through one template helper, once for
 * each axis, so a single table states what both sizers must do. The other sizer tests set up their
 * own widgets for position order, hiding, tiny sizes, the resize handler and clamping. The aligner
 * tests build a two-pane splitter inside a container and shrink the container or call the aligner
 * directly. Geometry is read after the form is shown, because hidden parents keep their children
 * from being visible.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QSplitter>

#include <memory>
#include <vector>

#include "components/EqualSizers.h"
#include "components/SplitterAligner.h"

using namespace Components;

namespace {

enum TKind { Plain, Fixed, Relative };

// Size is not read for a plain child, so the table gives 0 there.
struct TChild {
    TKind Kind;
    int Size;  // the fixed size, or the relative panel's parts
    bool Hidden = false;
};

struct TSizerCase {
    const char* Name;
    int Length;  // of the sizer along its axis
    std::vector<TChild> Children;
    std::vector<int> Expected;  // sizes along the axis, in child order; -1: not laid out
};

// Children in child order; a fixed child starts at the given size. All start at the top, so
// the child order is the order of position.
template <typename TSizer, typename TFixed>
std::vector<int> LayOut(const TSizerCase& Case, Qt::Orientation Orientation)
{
    const bool vertical = Orientation == Qt::Vertical;
    QWidget form;
    form.resize(600, 600);
    auto* sizer = new TSizer(&form);
    std::vector<QWidget*> children;
    for (const TChild& c : Case.Children) {
        QWidget* child = nullptr;
        if (c.Kind == Fixed) {
            child = new TFixed(sizer);
            // The 50 lies across the axis and never reaches the result, which holds only the sizes
            // along it.
            child->resize(vertical ? 50 : c.Size, vertical ? c.Size : 50);
        } else if (c.Kind == Relative) {
            auto* panel = new TRelativeSizePanel(sizer);
            panel->SetRelativeSize(c.Size);
            child = panel;
        } else {
            child = new QFrame(sizer);
        }
        // An explicit hide survives form.show(), while the other children appear together with the
        // form.
        child->setVisible(!c.Hidden);
        children.push_back(child);
    }
    sizer->setGeometry(0, 0, vertical ? 200 : Case.Length, vertical ? Case.Length : 200);
    form.show();
    std::vector<int> sizes;
    for (QWidget* child : children)
        sizes.push_back(vertical ? child->height() : child->width());
    // The form on the stack owns the sizer and, through it, the children, so only plain numbers
    // may leave this function.
    return sizes;
}

const std::vector<TSizerCase>& SizerCases()
{
    // Expected needs one entry per child, since the tests index it by child. Three plain children
    // in 100 get 100 / 3 = 33 each and the last also takes the remaining 1. A relative child of 2
    // between two plain ones makes 4 parts of 25. A fixed 40 leaves 60 for two, and a fixed 150
    // leaves nothing, so the others get 0 and not a negative size.
    static const std::vector<TSizerCase> cases = {
        {"three plain", 100, {{Plain, 0}, {Plain, 0}, {Plain, 0}}, {33, 33, 34}},
        {"relative in the middle", 100, {{Plain, 0}, {Relative, 2}, {Plain, 0}}, {25, 50, 25}},
        {"fixed keeps its size", 100, {{Fixed, 40}, {Plain, 0}, {Plain, 0}}, {40, 30, 30}},
        {"hidden takes no part", 100, {{Plain, 0}, {Plain, 0, true}, {Plain, 0}}, {50, -1, 50}},
        {"fixed larger than the sizer", 100, {{Fixed, 150}, {Plain, 0}, {Plain, 0}}, {150, 0, 0}},
    };
    return cases;
}

} // namespace

TEST(EqualSizers, VerticalSharesHeightInParts)
{
    for (const TSizerCase& c : SizerCases()) {
        const auto sizes = LayOut<TVerticalEqualSizer, TFixedHeightPanel>(c, Qt::Vertical);
        for (std::size_t i = 0; i < sizes.size(); ++i)
            if (c.Expected[i] >= 0) {
                EXPECT_EQ(sizes[i], c.Expected[i]) << c.Name << ", child " << i;
            }
    }
}

TEST(EqualSizers, HorizontalSharesWidthInParts)
{
    for (const TSizerCase& c : SizerCases()) {
        const auto sizes = LayOut<THorizontalEqualSizer, TFixedWidthPanel>(c, Qt::Horizontal);
        for (std::size_t i = 0; i < sizes.size(); ++i)
            if (c.Expected[i] >= 0) {
                EXPECT_EQ(sizes[i], c.Expected[i]) << c.Name << ", child " << i;
            }
    }
}

TEST(EqualSizers, StacksByPositionAndFollowsShowAndHide)
{
    // Creation order a, b, c differs from the order of the tops (80, 20, 50), so the result shows
    // which one counts.
    QWidget form;
    form.resize(300, 300);
    auto* sizer = new TVerticalEqualSizer(&form);
    auto* a = new TFixedHeightPanel(sizer);
    auto* b = new TFixedHeightPanel(sizer);
    auto* c = new QFrame(sizer);
    a->setGeometry(0, 80, 10, 10);
    b->setGeometry(0, 20, 10, 30);
    c->setGeometry(0, 50, 10, 10);
    sizer->setGeometry(0, 0, 120, 100);
    form.show();
    // Ordered by their tops: b, c, a; c takes what the fixed ones leave.
    EXPECT_EQ(b->geometry(), QRect(0, 0, 120, 30));
    // 100 - 30 - 10 = 60 remain for the only child that is not fixed.
    EXPECT_EQ(c->geometry(), QRect(0, 30, 120, 60));
    EXPECT_EQ(a->geometry(), QRect(0, 90, 120, 10));

    c->hide();
    // Hiding a child can reach its parent as a posted event, and no event loop runs here to
    // deliver it.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(b->geometry(), QRect(0, 0, 120, 30));
    // With no sharing child left, a moves up to 30 and the lower 60 pixels stay empty.
    EXPECT_EQ(a->geometry(), QRect(0, 30, 120, 10));
}

TEST(EqualSizers, ChildrenStayWhenTheSizerIsNotLargerThanTheirCount)
{
    QWidget form;
    auto* sizer = new TVerticalEqualSizer(&form);
    std::vector<QFrame*> children;
    for (int i = 0; i < 3; ++i) {
        children.push_back(new QFrame(sizer));
        children.back()->setGeometry(5, 7 * i, 40, 7);
    }
    sizer->resize(200, 3);
    form.show();
    // A side equal to the count of 3 is already too small, whichever side it is. The first size is
    // the current one, so that pass checks what show() did.
    for (const QSize size : {QSize(200, 3), QSize(3, 200), QSize(2, 2)}) {
        sizer->resize(size);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(children[i]->geometry(), QRect(5, 7 * i, 40, 7)) << size.width() << "x" << size.height();
    }
    sizer->resize(200, 4);
    // At height 4 the layout starts: 4 / 3 = 1 for the first two, and the last gets 4 - 2 = 2 from
    // top 2.
    EXPECT_EQ(children[2]->geometry(), QRect(0, 2, 200, 2));
}

TEST(EqualSizers, HandlerCanKeepAChildsSize)
{
    QWidget form;
    auto* sizer = new THorizontalEqualSizer(&form);
    auto* keep = new QFrame(sizer);
    auto* share = new QFrame(sizer);
    keep->resize(70, 10);
    // Stays null unless the handler is really called for keep.
    QWidget* asked = nullptr;
    sizer->OnCanChangeWidth = [&](QObject* Sender, QWidget* Control, bool& Can) {
        EXPECT_EQ(Sender, sizer);
        EXPECT_TRUE(Can);
        if (Control == keep) {
            asked = Control;
            Can = false;
        }
    };
    sizer->setGeometry(0, 0, 200, 50);
    form.show();
    EXPECT_EQ(asked, keep);
    // Refusing the width change keeps the 70, yet the height is still stretched to 50.
    EXPECT_EQ(keep->geometry(), QRect(0, 0, 70, 50));
    EXPECT_EQ(share->geometry(), QRect(70, 0, 130, 50));
    // Only share counts as a unit, and it gets 200 - 70 = 130.
    EXPECT_EQ(sizer->GetUnitCount(), 1);
}

TEST(EqualSizers, RelativeSizeIsClamped)
{
    struct TCase {
        int Value, Stored;
    };
    // Values on and just past both ends of the range 1 to 1000.
    for (const TCase& c : {TCase{0, 1}, TCase{-5, 1}, TCase{1, 1}, TCase{7, 7}, TCase{1000, 1000}, TCase{1001, 1000}}) {
        TRelativeSizePanel panel;
        panel.SetRelativeSize(c.Value);
        EXPECT_EQ(panel.RelativeSize(), c.Stored) << c.Value;
    }
    EXPECT_EQ(TRelativeSizePanel().RelativeSize(), 1);
}

namespace {

struct TSplitterForm {
    // A tree pane that must keep 250 pixels, beside an information pane, as in the main window;
    // the splitter optionally one level down.
    TSplitterForm(QFrame* Container, bool Nested, bool LastPane)
    {
        Container->resize(800, 400);
        QWidget* holder = Container;
        if (Nested) {
            holder = new QWidget(Container);
            (new QHBoxLayout(Container))->addWidget(holder);
        }
        Splitter = new QSplitter(Qt::Horizontal, holder);
        (new QHBoxLayout(holder))->addWidget(Splitter);
        Splitter->setProperty(TSplitterAligner::MinSizeProperty, 250);
        // Selects which pane is the sized one; the other gets the minimum of 40.
        Splitter->setProperty("SizesLastPane", LastPane);
        Splitter->addWidget(new QWidget);
        Splitter->addWidget(new QWidget);
        Splitter->widget(LastPane ? 0 : 1)->setMinimumWidth(40);
        Sized = Splitter->widget(LastPane ? 1 : 0);
        Splitter->setSizes(LastPane ? QList<int>{400, 300} : QList<int>{300, 400});
    }
    // Both pointers are borrowed: the container owns the widgets through their parents and must
    // outlive their use.
    QSplitter* Splitter;
    QWidget* Sized;
};

} // namespace

TEST(SplitterAligner, KeepsTheSizedPaneWithinItsLimitsOnResize)
{
    struct TCase {
        bool Nested, LastPane;
    };
    for (const TCase& c : {TCase{false, false}, TCase{true, false}, TCase{false, true}}) {
        // A plain container lets the splitter shrink the pane below its least size.
        QWidget window;
        window.resize(1000, 500);
        auto* plain = new QFrame(&window);
        TSplitterForm plainForm(plain, c.Nested, c.LastPane);
        auto* aligner = new TSplitterAligner(&window);
        TSplitterForm form(aligner, c.Nested, c.LastPane);
        window.show();
        int resized = 0;
        // Connected after show(), so only the later resize to 360 is counted.
        QObject::connect(aligner, &TSplitterAligner::OnResize, [&] { ++resized; });
        plain->resize(360, 400);
        aligner->resize(360, 400);
        // The control: without the aligner the same shrink does go below 250, so the next check
        // proves something.
        EXPECT_LT(plainForm.Sized->width(), 250) << c.Nested << c.LastPane;
        EXPECT_GE(form.Sized->width(), 250) << c.Nested << c.LastPane;
        // The upper limit is what the handle and the other pane's 40 leave.
        EXPECT_LE(form.Sized->width(), form.Splitter->width() - form.Splitter->handleWidth() - 40);
        EXPECT_EQ(resized, 1);
    }
}

TEST(SplitterAligner, SizedPaneLeavesTheOthersTheirMinimum)
{
    QWidget window;
    window.resize(1000, 500);
    auto* aligner = new TSplitterAligner(&window);
    TSplitterForm form(aligner, false, false);
    window.show();
    form.Splitter->setProperty(TSplitterAligner::MinSizeProperty, 0);
    form.Splitter->widget(1)->setMinimumWidth(0);
    form.Splitter->setSizes({700, 100});
    // Raised only after setSizes(), which would otherwise respect the 200 itself and leave the
    // aligner nothing to correct.
    form.Splitter->widget(1)->setMinimumWidth(200);
    // The container's size has not changed, so the alignment is asked for directly.
    aligner->Resize();
    const int handle = form.Splitter->handleWidth();
    EXPECT_EQ(form.Sized->width(), form.Splitter->width() - handle - 200);
}
