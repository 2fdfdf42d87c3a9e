#pragma once

#include <QEvent>
#include <QObject>

// Counts the paint events that reach a widget, its own event filters' resends included: marks
// drawn over a widget must not paint the widget a second time.
class PaintCount : public QObject
{
public:
    explicit PaintCount(QObject* watched) { watched->installEventFilter(this); }

    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
};
