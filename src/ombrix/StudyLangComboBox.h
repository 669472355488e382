#pragma once
// The tool bar's study-language list: it reports every close of its drop-down list, whether the
// choice changed or not, besides Qt's activated signal.
#include <QComboBox>

#include <functional>

namespace Ombrix {

class TStudyLangComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> OnCloseUp;

    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (OnCloseUp)
            OnCloseUp();
    }
};

} // namespace Ombrix
