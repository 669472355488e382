/*
 * Tests how TFormStateSaver carries a form's layout and component values from one run to the next
 * through the registry. Bounds and splitter sizes go to a key that includes the screen size, while
 * check boxes and the current page go to the form's own key. TTestForm loads at the end of its
 * constructor and saves in its destructor, so closing a scope stands for leaving the program and
 * building a second form stands for the next start. Tests that must not write on the way out
 * disable the saver first.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>

#include "components/ComponentSavers.h"
#include "components/FormStateSaver.h"
#include "platform/Registry.h"
#include "tests/components/RegistryFixture.h"

using namespace Components;

namespace {

// On a 1920 by 1080 screen this gives " at 1920x1080". It is taken from the running screen so that
// the tests work at any resolution.
std::string ScreenSuffix()
{
    const QRect area = QGuiApplication::primaryScreen()->geometry();
    return " at " + std::to_string(area.width()) + "x" + std::to_string(area.height());
}

// A main window as the program builds one: named components, the saver at the end of the
// constructor, SaveState first in the destructor.
class TTestForm : public QMainWindow {
public:
    explicit TTestForm(TRegistryKey* Key, std::function<void(TFormStateSaver&)> Setup = {})
    {
        // Object names matter throughout this class: they become the registry key and value names
        // that the tests look up.
        setObjectName("MainForm");
        setGeometry(30, 40, 400, 300);
        auto* splitter = new QSplitter(Qt::Horizontal, this);
        splitter->setObjectName("Splitter");
        auto* tree = new QWidget(splitter);
        tree->setObjectName("StudyTree");
        auto* pages = new QTabWidget(splitter);
        pages->setObjectName("InfoPages");
        for (const char* name : {"HTMLPage", "DataPage"}) {
            auto* page = new QWidget;
            // The current page is stored under this name and not by its index.
            page->setObjectName(name);
            pages->addTab(page, name);
        }
        splitter->setSizes({150, 250});
        setCentralWidget(splitter);
        Check = new QCheckBox("labels", pages->widget(0));
        Check->setObjectName("ViewLabels");
        Edit = new QLineEdit(pages->widget(1));
        Edit->setObjectName("Filter");
        Splitter = splitter;
        Pages = pages;
        Saver = new TFormStateSaver(this);
        Saver->SetKey(Key);
        // Runs before LoadState, so hooks and connections made by a test are already in place for
        // the first load.
        if (Setup)
            Setup(*Saver);
        Saver->LoadState();
    }
    // Saving has to happen here in the body. The base class destructor deletes the child widgets,
    // and their state would be gone.
    ~TTestForm() override { Saver->SaveState(); }

    // These point to objects in the form's own widget tree, which Qt deletes together with the
    // form.
    TFormStateSaver* Saver;
    QSplitter* Splitter;
    QTabWidget* Pages;
    QCheckBox* Check;
    QLineEdit* Edit;
};

class FormStateSaverTest : public Testing::TRegistryFixture {
protected:
    void SetUp() override
    {
        TRegistryFixture::SetUp();
        // The list of savers is static and shared by all tests, so it is emptied before the
        // defaults are registered and again in TearDown.
        TFormStateSaver::UnRegisterComponentSavers();
        RegisterComponentSavers();
        MKey.SetKey("Software\\Palvoro\\Ombrix\\");
    }
    void TearDown() override
    {
        TFormStateSaver::UnRegisterComponentSavers();
        TRegistryFixture::TearDown();
    }
    // The reference is valid only until the next call, which replaces the registry object behind
    // it. Finish reading one key before opening another.
    platform::Registry& Open(const std::string& Key)
    {
        MRegistry = std::make_unique<platform::Registry>();
        EXPECT_TRUE(MRegistry->OpenKey("\\Software\\Palvoro\\Ombrix\\" + Key, false)) << Key;
        return *MRegistry;
    }
    void Store(const std::string& Key, std::initializer_list<std::pair<const char*, std::int32_t>> Values)
    {
        platform::Registry registry;
        // Opened with true here, unlike in Open, because a test stores values before any form has
        // created the key.
        registry.OpenKey("\\Software\\Palvoro\\Ombrix\\" + Key, true);
        for (const auto& [name, value] : Values)
            registry.WriteInteger(name, value);
    }

    TRegistryKey MKey;
    std::unique_ptr<platform::Registry> MRegistry;
};

} // namespace

TEST_F(FormStateSaverTest, FirstRunKeepsTheDesignAndStoresTheStateForTheNext)
{
    int paneWidth = 0;
    {
        TTestForm form(&MKey);
        EXPECT_EQ(form.geometry(), QRect(30, 40, 400, 300));
        EXPECT_EQ(form.Pages->currentIndex(), 0);
        form.show();
        form.move(70, 80);
        form.resize(500, 350);
        form.Check->setChecked(true);
        form.Pages->setCurrentIndex(1);
        form.Splitter->setSizes({200, 300});
        // The width is read back instead of assuming 200, as the splitter fits the requested sizes
        // to the room it really has.
        paneWidth = form.Splitter->sizes().value(0);
        // Changed on purpose, to show below that a component without a registered saver leaves no
        // value behind.
        form.Edit->setText("not kept");
    }
    platform::Registry& screen = Open("MainForm\\MainForm" + ScreenSuffix());
    EXPECT_EQ(screen.ReadInteger("Left"), 70);
    EXPECT_EQ(screen.ReadInteger("Top"), 80);
    EXPECT_EQ(screen.ReadInteger("Width"), 500);
    EXPECT_EQ(screen.ReadInteger("Height"), 350);
    EXPECT_EQ(screen.ReadBool("Maximized"), false);
    EXPECT_EQ(Open("MainForm\\Splitter" + ScreenSuffix()).ReadInteger("ControlWidth"), paneWidth);
    platform::Registry& owner = Open("MainForm");
    EXPECT_EQ(owner.ReadBool("ViewLabels"), true);
    EXPECT_EQ(owner.ReadString("InfoPages"), "DataPage");
    // Edits are not registered by default.
    EXPECT_FALSE(owner.ValueExists("Filter"));

    TTestForm again(&MKey);
    EXPECT_EQ(again.pos(), QPoint(70, 80));
    EXPECT_EQ(again.size(), QSize(500, 350));
    EXPECT_TRUE(again.Check->isChecked());
    EXPECT_EQ(again.Pages->currentWidget()->objectName(), "DataPage");
    again.show();
    EXPECT_EQ(again.Splitter->sizes().value(0), paneWidth);
    // Keeps the destructor's SaveState from writing anything more.
    again.Saver->SetEnabled(false);
}

TEST_F(FormStateSaverTest, EachScreenSizeHasItsOwnLayout)
{
    // A layout for another screen size. The form built next must ignore it and keep its designed
    // bounds.
    Store("MainForm\\MainForm at 1x1", {{"Left", 1}, {"Top", 2}, {"Width", 300}, {"Height", 200}});
    {
        TTestForm form(&MKey);
        EXPECT_EQ(form.geometry(), QRect(30, 40, 400, 300));
        // Without this the destructor would store all four bounds for the current screen, and the
        // partial layout written next would no longer be partial.
        form.Saver->SetEnabled(false);
    }
    Store("MainForm\\MainForm" + ScreenSuffix(), {{"Left", 5}, {"Width", 350}});
    TTestForm form(&MKey);
    // What is not stored stays as designed.
    EXPECT_EQ(form.pos(), QPoint(5, 40));
    EXPECT_EQ(form.size(), QSize(350, 300));
    form.Saver->SetEnabled(false);
}

TEST_F(FormStateSaverTest, MaximizedFormKeepsItsLastNormalBounds)
{
    Store("MainForm\\MainForm" + ScreenSuffix(), {{"Left", 11}, {"Top", 12}, {"Width", 301}, {"Height", 201}});
    {
        TTestForm form(&MKey);
        form.show();
        // Moves away from the stored place before maximizing. Left must still be 11 afterwards and
        // not 50, as saving a maximized form leaves the stored bounds alone.
        form.move(50, 50);
        form.showMaximized();
    }
    platform::Registry& screen = Open("MainForm\\MainForm" + ScreenSuffix());
    EXPECT_EQ(screen.ReadInteger("Left"), 11);
    EXPECT_EQ(screen.ReadInteger("Width"), 301);
    EXPECT_EQ(screen.ReadBool("Maximized"), true);

    TTestForm form(&MKey);
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
    // The form comes back maximized and still has its old position to return to.
    EXPECT_EQ(form.pos(), QPoint(11, 12));
    form.Saver->SetEnabled(false);
}

TEST_F(FormStateSaverTest, FixedSizeDialogKeepsOnlyItsPosition)
{
    {
        QDialog dialog;
        dialog.setObjectName("ExportDatasetsForm");
        dialog.setFixedSize(320, 240);
        TFormStateSaver saver(&dialog);
        saver.SetKey(&MKey);
        saver.LoadState();
        dialog.move(15, 25);
        // A plain QDialog has no destructor that saves, so the test calls it itself.
        saver.SaveState();
    }
    platform::Registry& screen = Open("ExportDatasetsForm\\ExportDatasetsForm" + ScreenSuffix());
    // Comparing the whole list shows that neither the size nor the maximized flag was written.
    EXPECT_EQ(screen.GetValueNames(), (std::vector<std::string>{"Left", "Top"}));
    // Planted to check loading as well: a stored width must not stretch a dialog of fixed size,
    // which stays 320 wide.
    screen.WriteInteger("Width", 999);

    QDialog dialog;
    dialog.setObjectName("ExportDatasetsForm");
    dialog.setFixedSize(320, 240);
    TFormStateSaver saver(&dialog);
    saver.SetKey(&MKey);
    saver.LoadState();
    EXPECT_EQ(dialog.pos(), QPoint(15, 25));
    EXPECT_EQ(dialog.size(), QSize(320, 240));
}

TEST_F(FormStateSaverTest, RefusedComponentKeepsItsStoredValue)
{
    Store("MainForm", {{"ViewLabels", 1}});
    {
        TTestForm form(&MKey, [](TFormStateSaver& Saver) {
            Saver.OnCanSave = [](TFormStateSaver*, QObject* Component, bool& CanSave) {
                // The flag arrives as true, so a hook only has to act when it wants to refuse.
                EXPECT_TRUE(CanSave);
                if (Component->objectName() == "ViewLabels")
                    CanSave = false;
            };
        });
        // The refusal covers saving alone; the stored 1 was still loaded and ticked the box.
        EXPECT_TRUE(form.Check->isChecked());
        form.Check->setChecked(false);
    }
    platform::Registry& owner = Open("MainForm");
    // The box was unticked when the form closed, so the value can only be the one stored at the
    // start.
    EXPECT_EQ(owner.ReadBool("ViewLabels"), true);
    EXPECT_TRUE(owner.ValueExists("InfoPages"));
}

TEST_F(FormStateSaverTest, UnknownPageOrWrongTypeChangesNothing)
{
    {
        platform::Registry registry;
        registry.OpenKey("\\Software\\Palvoro\\Ombrix\\MainForm", true);
        registry.WriteString("InfoPages", "GonePage");
        // Text where the check box keeps a number, so the type does not match even though the
        // content looks right.
        registry.WriteString("ViewLabels", "1");
    }
    TTestForm form(&MKey);
    // Page 1 is chosen because a load that fell back to the first page would otherwise go
    // unnoticed.
    form.Pages->setCurrentIndex(1);
    // Loading again: neither stored value applies.
    form.Saver->LoadState();
    EXPECT_EQ(form.Pages->currentIndex(), 1);
    EXPECT_FALSE(form.Check->isChecked());
    form.Saver->SetEnabled(false);
}

TEST_F(FormStateSaverTest, WithoutKeyOrEnabledNothingIsTouched)
{
    int events = 0;
    {
        // Created on the heap so that it can be deleted while the form still exists. The form's
        // destructor then runs with no key to save to.
        auto* key = new TRegistryKey;
        key->SetKey("Software\\Palvoro\\Ombrix\\");
        TTestForm form(key, [&](TFormStateSaver& Saver) {
            QObject::connect(&Saver, &TFormStateSaver::OnSave, [&](TFormStateSaver*, platform::Registry&) { ++events; });
        });
        // The key component goes first: the saver hears of it and saves nothing.
        delete key;
    }
    {
        TTestForm form(&MKey);
        form.Saver->SetEnabled(false);
    }
    EXPECT_EQ(events, 0);
    platform::Registry registry;
    EXPECT_FALSE(registry.KeyExists("\\Software\\Palvoro\\Ombrix\\MainForm\\MainForm" + ScreenSuffix()));
}

TEST_F(FormStateSaverTest, HiddenPaneIsNotStored)
{
    {
        TTestForm form(&MKey);
        // Set after the constructor has loaded the state, so in this test it can affect only the
        // saving.
        form.Splitter->setProperty(TSplitterSaver::SizesLastPane, true);
        form.Pages->hide();
        form.show();
    }
    platform::Registry registry;
    // The hidden pages are the last pane, so there is no useful width to keep, and the key is not
    // even created.
    EXPECT_FALSE(registry.KeyExists("\\Software\\Palvoro\\Ombrix\\MainForm\\Splitter" + ScreenSuffix()));
}

// Uses no fixture, as nothing is read or written. It therefore has to empty the shared list
// itself, both before and after.
TEST(ComponentSaverList, FirstRegisteredMatchWins)
{
    TFormStateSaver::UnRegisterComponentSavers();
    QCheckBox box;
    QLineEdit edit;
    EXPECT_EQ(TFormStateSaver::FindComponentSaver(&box), nullptr);
    RegisterComponentSavers();
    // Added after the defaults: the check box still gets its button saver, while the line edit,
    // which had no match among the defaults, now finds this one.
    TFormStateSaver::RegisterComponentSaver(std::make_unique<TCustomEditSaver>());
    EXPECT_NE(dynamic_cast<TButtonControlSaver*>(TFormStateSaver::FindComponentSaver(&box)), nullptr);
    EXPECT_NE(dynamic_cast<TCustomEditSaver*>(TFormStateSaver::FindComponentSaver(&edit)), nullptr);
    QDialog dialog;
    EXPECT_NE(dynamic_cast<TFormSaver*>(TFormStateSaver::FindComponentSaver(&dialog)), nullptr);
    TFormStateSaver::UnRegisterComponentSavers();
}
