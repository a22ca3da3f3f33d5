/*
 * Links handles and widgets in both directions. AfxWidgetOf goes from the window table to a peer's
 * widget, and AfxHandleOf walks a widget and its parents for the handle property each peer sets.
 * File drops are switched on by attaching one named event-filter child per widget. That filter
 * reports local files to AfxOnDropFiles for the window of the watched widget.
 */
#include "platform/qt/QtWidgetPeer.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <string>
#include <vector>

#include "platform/afx/WindowEvents.h"
#include "platform/afx/WindowTable.h"
#include "platform/qt/QtText.h"

namespace {

std::vector<std::string> LocalFiles(const QMimeData& data) {
    std::vector<std::string> paths;
    for (const QUrl& url : data.urls()) {
        // URLs that are not local files are skipped, so a drag carrying only web links gives an
        // empty list and is refused.
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths.push_back(ToUtf8(url.toLocalFile()));
    }
    return paths;
}

// Takes a widget's drags and drops of local files. The drop is a copy: a move would have the
// file manager delete the file the program was given. An ignored drag shows "no drop".
class FileDropFilter : public QObject {
public:
    explicit FileDropFilter(QWidget& widget) : QObject{&widget} {
        setObjectName(kName);
        widget.installEventFilter(this);
    }

    static constexpr const char* kName = "velorinFileDropFilter";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            std::vector<std::string> paths = LocalFiles(*drop->mimeData());
            // Returning true consumes the event either way, so the widget's own handlers never see
            // these drag events, and the ignore is what the drag source shows as "no drop".
            if (paths.empty() || !(drop->possibleActions() & Qt::CopyAction)) {
                drop->ignore();
                return true;
            }
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            // Enter and move events only accept the drag; the paths are handed on by the drop
            // alone.
            if (event->type() == QEvent::Drop)
                AfxOnDropFiles(AfxHandleOf(static_cast<QWidget*>(watched)), std::move(paths));
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
        }
    }
};

} // namespace

QWidget* AfxWidgetOf(HWND hwnd) {
    WindowEntry* entry = WindowTable::Find(hwnd);
    if (entry == nullptr)
        return nullptr;
    auto* holder = dynamic_cast<QtWidgetHolder*>(entry->peer.get());
    return holder ? holder->Widget() : nullptr;
}

HWND AfxHandleOf(const QWidget* widget) {
    for (; widget != nullptr; widget = widget->parentWidget()) {
        const QVariant number = widget->property(QtWidgetPeer<WindowPeer>::kHandleProperty);
        // The first widget up the parent chain with the property wins, so a plain child widget
        // reports its window's handle. The number is stored as 32 bits and read back with toUInt.
        if (number.isValid())
            return reinterpret_cast<HWND>(static_cast<quintptr>(number.toUInt()));
    }
    return nullptr;
}

void AfxAcceptFileDrops(QWidget& widget, bool accept) {
    widget.setAcceptDrops(accept);
    // The filter is found by object name among direct children only. Accepting twice adds a single
    // filter, and deleting it also removes it from the widget's event filters.
    QObject* filter = widget.findChild<QObject*>(FileDropFilter::kName, Qt::FindDirectChildrenOnly);
    if (accept && filter == nullptr)
        new FileDropFilter{widget};
    else if (!accept)
        delete filter;
}
