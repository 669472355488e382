#pragma once
// The data tab's tests: the real main window over the sample or a built study, a fresh registry,
// recorded message boxes, and the tree's variable nodes found by name.
#include <QApplication>
#include <QHeaderView>
#include <QTreeWidget>

#include <memory>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "fileutils/FileName.h"
#include "ombrix/DataView.h"
#include "ombrix/MainForm.h"
#include "ombrix/Settings.h"
#include "study-builder/StudyWriter.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/ombrix/OmbrixTesting.h"

namespace Testing {

inline std::string SampleStudy() { return PALVORO_DEMO_STUDY; }

class TDataTab : public ::testing::Test {
protected:
    void SetUp() override { Ombrix::SetArguments({}); }

    std::string Build(const std::string& Source, const std::string& Name = "study.Palvoro")
    {
        const std::string file = Folder / Name;
        StudyBuilder::BuildStudy(Source, file);
        return file;
    }
    void Open(const std::string& File) { ASSERT_TRUE(Form->OpenStudy(FileUtils::TFileName(File))); }

    // Selects the dataset node "Vn - NAME..." of the variable, which dispatches to the data tab.
    void SelectVariable(const std::string& Name)
    {
        QTreeWidgetItem* item = FindVariable(Name);
        ASSERT_NE(item, nullptr) << Name;
        Form->StudyView()->setCurrentItem(item);
        ASSERT_EQ(Form->DataViewDatasetID() != 0, true) << Name;
    }
    QTreeWidgetItem* FindVariable(const std::string& Name, QTreeWidgetItem* Parent = nullptr) const
    {
        // Only the caption's start is matched: a ".*" over a megabyte label overflows the stack.
        const std::regex caption("V[0-9]+ - " + Name + "([^A-Za-z0-9_]|$)");
        QTreeWidget* tree = Form->StudyView();
        const int count = Parent != nullptr ? Parent->childCount() : tree->topLevelItemCount();
        for (int i = 0; i < count; ++i) {
            QTreeWidgetItem* item = Parent != nullptr ? Parent->child(i) : tree->topLevelItem(i);
            if (std::regex_search(item->text(0).toStdString(), caption, std::regex_constants::match_continuous))
                return item;
            if (QTreeWidgetItem* found = FindVariable(Name, item))
                return found;
        }
        return nullptr;
    }
    Ombrix::TDataGrid& Grid() const { return *Form->DataView(); }
    Ombrix::TDataViewModel& Model() const { return *Form->DataView()->Model(); }

    TFreshRegistry Registry;
    TScratchFolder Folder;
    TBoxRecorder Recorder;
    std::unique_ptr<Ombrix::TMainForm> Form = std::make_unique<Ombrix::TMainForm>();
};

} // namespace Testing
