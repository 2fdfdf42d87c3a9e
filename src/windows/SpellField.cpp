/*
 * Adapts both kinds of checked field to the one SpellField interface. A line edit keeps its
 * misspelt spans in a list and paints them over itself through LineEditMarks. A plain-text memo
 * gets a syntax highlighter that sets the underline format block by block. Both call the same
 * MisspeltWords function with the offset where the given text starts: zero for the whole line, or
 * the block's position in a memo. SpellField::of picks the adapter from the widget's class.
 */
#include "windows/SpellField.h"

#include "windows/LineEditText.h"
#include "windows/MemoEdit.h"

#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyle>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextLayout>
#include <limits>

// Only the underline is set, so the word's own colour and font stay as the field draws them.
QTextCharFormat spellErrorFormat()
{
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    format.setUnderlineColor(Qt::red);
    return format;
}

namespace {

// A line edit keeps no formats of its own: the spans are kept here and drawn over what the edit
// has drawn.
class LineSpellField : public SpellField
{
public:
    // The marks callback captures this, so the helper must not outlive the field. m_marks is a
    // QPointer, so if the edit has already deleted the helper, the destructor deletes nothing.
    LineSpellField(QLineEdit* edit, MisspeltWords misspelt)
        : m_edit(edit), m_misspelt(std::move(misspelt)),
          m_marks(new LineEditMarks(edit, [this](QPainter& painter) { paintUnderlines(painter); }))
    {}
    // The underlines go with the field; the edit may have taken its effect away first.
    ~LineSpellField() override { delete m_marks; }
    LineSpellField(const LineSpellField&) = delete;
    LineSpellField& operator=(const LineSpellField&) = delete;

    QWidget* widget() const override { return m_edit; }
    QList<QObject*> watched() const override { return {m_edit}; }

    void onCursorMoved(QObject* context, const std::function<void()>& moved) const override
    {
        // Both signals are needed: typing changes the text and moves the cursor, but a click or an
        // arrow key moves only the cursor.
        QObject::connect(m_edit, &QLineEdit::textChanged, context, moved);
        QObject::connect(m_edit, &QLineEdit::cursorPositionChanged, context, moved);
    }

    QString text() const override { return m_edit->text(); }
    qsizetype cursorPosition() const override { return m_edit->cursorPosition(); }
    bool isReadOnly() const override { return m_edit->isReadOnly(); }
    // A line edit takes the point in its own coordinates, so which object got the event does not
    // matter.
    qsizetype positionAt(const QObject*, const QPoint& at) const override { return m_edit->cursorPositionAt(at); }
    QMenu* createStandardContextMenu() const override { return m_edit->createStandardContextMenu(); }

    qsizetype roomFor(const QString& word) const override
    {
        // The free room under maxLength, plus the replaced word's own length, since the
        // replacement frees those characters. For example, a limit of 100, a text of 95 and a word
        // of 4 give 9.
        return m_edit->maxLength() - m_edit->text().size() + word.size();
    }

    void replace(const WordSpan& span, const QString& replacement) override
    {
        // Selecting the span and inserting over it goes through the edit's own editing, so the
        // change is one undo step.
        m_edit->setSelection(int(span.start), int(span.length));
        m_edit->insert(replacement);
    }

    QList<WordSpan> underlined() const override { return m_spans; }

    void recheck() override
    {
        // The line is one piece, so the whole text is checked with offset 0.
        m_spans = m_misspelt(m_edit->text(), 0);
        m_edit->update();
    }

    // The spans are worked out afresh from the text whatever moved.
    void pendingMoved(qsizetype, qsizetype) override { recheck(); }

private:
    void paintUnderlines(QPainter& painter) const
    {
        if (m_spans.isEmpty())
            return;
        const qsizetype length = m_edit->displayText().size();
        QTextCharFormat format = spellErrorFormat();
        // The text is laid out and drawn again only for its underlines. The transparent foreground
        // and pen leave the glyphs the edit drew as they are.
        format.setForeground(Qt::transparent);
        QList<QTextLayout::FormatRange> ranges;
        for (const WordSpan& span : m_spans) {
            // Spans past the shown text are dropped, so the layout gets no range outside it.
            if (span.end() <= length)
                ranges.append({int(span.start), int(span.length), format});
        }
        const LineEditText text(*m_edit, ranges);
        if (!text.isValid())
            return;
        text.clip(painter);
        painter.setPen(Qt::transparent);
        text.draw(painter);
    }

    QLineEdit* m_edit;
    MisspeltWords m_misspelt;
    QList<WordSpan> m_spans;
    QPointer<LineEditMarks> m_marks;
};

class MemoHighlighter : public QSyntaxHighlighter
{
public:
    MemoHighlighter(QTextDocument* document, const MisspeltWords& misspelt)
        : QSyntaxHighlighter(document), m_misspelt(misspelt)
    {}

protected:
    void highlightBlock(const QString& text) override
    {
        const QTextCharFormat format = spellErrorFormat();
        // The block's position is the offset, so the callback can compare a word's start with
        // document-wide positions such as the pending word's.
        for (const WordSpan& span : m_misspelt(text, currentBlock().position()))
            setFormat(int(span.start), int(span.length), format);
    }

private:
    // A reference to the owning MemoSpellField's m_misspelt, which is declared before
    // m_highlighter and so exists first. The field deletes the highlighter in its destructor,
    // before this reference could dangle.
    const MisspeltWords& m_misspelt;
};

// A memo's document carries the underlines as formats, which its highlighter keeps up with every
// change of the text.
class MemoSpellField : public SpellField
{
public:
    MemoSpellField(QPlainTextEdit* memo, MisspeltWords misspelt)
        : m_memo(memo), m_misspelt(std::move(misspelt)),
          m_highlighter(new MemoHighlighter(memo->document(), m_misspelt))
    {}
    // The highlighter belongs to the document, which may have gone first.
    ~MemoSpellField() override { delete m_highlighter; }
    MemoSpellField(const MemoSpellField&) = delete;
    MemoSpellField& operator=(const MemoSpellField&) = delete;

    QWidget* widget() const override { return m_memo; }
    QList<QObject*> watched() const override { return {m_memo, m_memo->viewport()}; }

    void onCursorMoved(QObject* context, const std::function<void()>& moved) const override
    {
        QObject::connect(m_memo, &QPlainTextEdit::textChanged, context, moved);
        QObject::connect(m_memo, &QPlainTextEdit::cursorPositionChanged, context, moved);
    }

    // The raw text keeps each block break as one character, so its positions match the document's.
    QString text() const override { return m_memo->document()->toRawText(); }
    qsizetype cursorPosition() const override { return m_memo->textCursor().position(); }
    bool isReadOnly() const override { return m_memo->isReadOnly(); }

    qsizetype positionAt(const QObject* watched, const QPoint& at) const override
    {
        // cursorForPosition takes viewport coordinates, so a point sent to the memo itself is
        // mapped into the viewport first.
        const QPoint inViewport = watched == m_memo->viewport() ? at : m_memo->viewport()->mapFrom(m_memo, at);
        return m_memo->cursorForPosition(inViewport).position();
    }

    QMenu* createStandardContextMenu() const override { return m_memo->createStandardContextMenu(); }

    qsizetype roomFor(const QString& word) const override
    {
        // Only a MemoEdit with a positive maxLength has a limit. Any other memo is given the
        // largest qsizetype, meaning no limit.
        if (auto* memo = qobject_cast<MemoEdit*>(m_memo); memo && memo->maxLength() > 0)
            return memo->maxLength() - memo->heldLength() + word.size();
        return std::numeric_limits<qsizetype>::max();
    }

    void replace(const WordSpan& span, const QString& replacement) override
    {
        // A fresh cursor on the document selects the span from start to end. The edit block makes
        // the insertion one undo step, and setting the cursor on the memo leaves the caret after
        // the replacement.
        QTextCursor cursor(m_memo->document());
        cursor.setPosition(int(span.start));
        cursor.setPosition(int(span.end()), QTextCursor::KeepAnchor);
        cursor.beginEditBlock();
        cursor.insertText(replacement);
        cursor.endEditBlock();
        m_memo->setTextCursor(cursor);
    }

    QList<WordSpan> underlined() const override
    {
        QList<WordSpan> spans;
        // Reads back what the highlighter set: each format range with the spell-check underline
        // style, turned from a block-relative start into a document position.
        for (QTextBlock block = m_memo->document()->begin(); block.isValid(); block = block.next()) {
            for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
                if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                    spans.append({block.position() + range.start, range.length});
            }
        }
        return spans;
    }

    void recheck() override { m_highlighter->rehighlight(); }

    // The highlighter follows the text itself; only the blocks the pending word left or reached
    // change without it.
    void pendingMoved(qsizetype before, qsizetype after) override
    {
        // Equal positions, both -1 included, leave every word's state as it was.
        if (before == after)
            return;
        rehighlightAt(before);
        rehighlightAt(after);
    }

private:
    void rehighlightAt(qsizetype position)
    {
        // -1 stands for no pending word on that side.
        if (position < 0)
            return;
        const QTextBlock block = m_memo->document()->findBlock(int(position));
        if (block.isValid())
            m_highlighter->rehighlightBlock(block);
    }

    QPlainTextEdit* m_memo;
    MisspeltWords m_misspelt;
    QPointer<MemoHighlighter> m_highlighter;
};

} // namespace

// QLineEdit is tried before QPlainTextEdit. Any other widget gives null, and SpellUnderline then
// leaves the widget unchecked.
std::unique_ptr<SpellField> SpellField::of(QWidget* widget, MisspeltWords misspelt)
{
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return std::make_unique<LineSpellField>(edit, std::move(misspelt));
    if (auto* memo = qobject_cast<QPlainTextEdit*>(widget))
        return std::make_unique<MemoSpellField>(memo, std::move(misspelt));
    return nullptr;
}
