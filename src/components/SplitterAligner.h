#pragma once
// A frameless container that, whenever it is resized, brings the pane that each splitter inside it
// sizes (at any depth) back within that splitter's limits: at least the splitter's "MinSize"
// property and the pane's own minimum, and at most what leaves the other panes their minimums.
#include <QFrame>

class QSplitter;

namespace Components {

class TSplitterAligner : public QFrame {
    Q_OBJECT
public:
    // The least size of the pane a splitter sizes, as a dynamic property of the QSplitter.
    static constexpr const char* MinSizeProperty = "MinSize";

    explicit TSplitterAligner(QWidget* Parent = nullptr);

    // Walks the aligner's children now, as a resize does, then raises OnResize.
    void Resize();
    // Brings the sized pane of one splitter within its limits.
    static void AlignSplitter(QSplitter* Splitter);

signals:
    void OnResize();

protected:
    void resizeEvent(QResizeEvent* Event) override;
};

} // namespace Components
