/*
 * Marks the characters of a line edit's text that Windows-1251 cannot hold. Each text change
 * recomputes the gaps with cp1251Gaps, sets the tooltip from cp1251GapsNote and asks for a
 * repaint. A LineEditMarks helper, made here and deleted in the destructor, calls paintMarks after
 * the edit has drawn, and paintMarks fills a translucent box over each gap's run of characters.
 */
#include "windows/NameMarks.h"

#include "windows/LineEditText.h"

#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

namespace {

// An alpha of 70 out of 255 leaves the characters under the fill readable.
const QColor kMarkColour(220, 0, 0, 70);

} // namespace

NameMarks::NameMarks(QLineEdit* edit) : QObject(edit), m_edit(edit)
{
    setObjectName(QStringLiteral("nameMarks"));
    m_marks = new LineEditMarks(edit, [this](QPainter& painter) { paintMarks(painter); });
    connect(edit, &QLineEdit::textChanged, this, &NameMarks::follow);
    // Run once at once, so text the edit held before the marks came is marked without waiting for
    // a change.
    follow();
}

NameMarks::~NameMarks()
{
    // Whichever of the edit's children goes first, no mark is drawn by a gone NameMarks.
    delete m_marks;
}

void NameMarks::follow()
{
    // The edit may already be gone, and then the QPointer is null and nothing is updated.
    if (!qobject_cast<QLineEdit*>(m_edit.data()))
        return;
    m_gaps = cp1251Gaps(m_edit->text());
    m_edit->setToolTip(cp1251GapsNote(m_edit->text()));
    m_edit->update();
}

void NameMarks::paintMarks(QPainter& painter) const
{
    if (m_gaps.isEmpty() || !m_edit)
        return;
    const LineEditText text(*m_edit);
    if (!text.isValid())
        return;
    text.clip(painter);
    const qsizetype length = m_edit->displayText().size();
    for (const Cp1251Gap& gap : m_gaps) {
        // A gap reaching past the shown text, which can differ from the text the gaps came from,
        // is skipped, so positions are asked for only within it.
        if (gap.start + gap.length > length)
            continue;
        const qreal left = text.x(gap.start);
        const qreal right = text.x(gap.start + gap.length);
        // min and abs keep the width positive when right-to-left text puts a gap's end to the left
        // of its start.
        painter.fillRect(QRectF(std::min(left, right), text.top(), std::abs(right - left), text.height()), kMarkColour);
    }
}
