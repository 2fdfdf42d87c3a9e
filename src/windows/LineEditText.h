#pragma once

#include <QGraphicsEffect>
#include <QList>
#include <QRect>
#include <QTextLayout>
#include <functional>

class QLineEdit;
class QPainter;

// The text a line edit shows, laid out as the edit lays it out and placed where the edit draws it,
// so that marks can be drawn over it.
class LineEditText
{
public:
    explicit LineEditText(const QLineEdit& edit, const QList<QTextLayout::FormatRange>& formats = {});
    LineEditText(const LineEditText&) = delete;
    LineEditText& operator=(const LineEditText&) = delete;

    // False for a hidden (password) edit or nothing to lay out: nothing is to be drawn then.
    bool isValid() const { return m_valid; }
    // The edit's x of a position in its text.
    qreal x(qsizetype position) const;
    // The row the text takes: its top and height.
    int top() const { return m_cursor.y(); }
    int height() const { return m_cursor.height(); }
    // A painter on the edit, clipped to the inside of its frame and margins as well.
    void clip(QPainter& painter) const;
    // Draws the laid-out text with its formats.
    void draw(QPainter& painter) const;

private:
    QTextLayout m_layout;
    QTextLine m_line;
    QRect m_cursor;
    QRect m_inside;
    qreal m_originX = 0;
    bool m_valid = false;
};

// Marks over a line edit's own drawing, drawn as the edit's graphics effect: Qt draws the edit and
// then the marks in one paint, and nothing sends the edit a paint event of its own. An effect takes
// no mouse, no focus and no place among the edit's accessible children, and the marks follow the
// edit's size and scrolling since they are drawn whenever it is. An edit holds one effect: one set
// of marks per edit. Owned by the edit; deleting it takes the marks away.
class LineEditMarks : public QGraphicsEffect
{
    Q_OBJECT

public:
    // `drawMarks` gets a painter in the edit's coordinates, after the edit has drawn.
    LineEditMarks(QLineEdit* edit, std::function<void(QPainter&)> drawMarks);

protected:
    void draw(QPainter* painter) override;

private:
    std::function<void(QPainter&)> m_drawMarks;
};
