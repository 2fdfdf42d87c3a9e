/*
 * Underlines the words of a line edit or memo that the spell checker does not know, but leaves
 * alone the word still being typed. The widget is wrapped in a SpellField whose check callback is
 * misspeltIn. Key, focus and context-menu events of the watched objects are filtered, and each
 * text or cursor change lets the typed-word tracker follow the cursor and tells the field which
 * positions to recheck. Context menus go to showSpellMenu, and vocabulary changes are passed on as
 * a signal.
 */
#include "windows/SpellUnderline.h"

#include "core/spelling/SpellChecker.h"
#include "windows/SpellField.h"
#include "windows/SpellMenu.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QWidget>

SpellUnderline::SpellUnderline(QWidget* field, std::shared_ptr<SpellChecker> checker)
    : QObject(field), m_checker(std::move(checker)),
      m_field(SpellField::of(field, [this](const QString& text, qsizetype offset) { return misspeltIn(text, offset); }))
{
    setObjectName(QStringLiteral("spellUnderline"));
    // For a widget that is neither kind, nothing is filtered or connected, and every later call
    // sees the null field.
    if (!m_field)
        return;
    for (QObject* watched : m_field->watched())
        watched->installEventFilter(this);
    m_field->onCursorMoved(this, [this] { followCursor(); });
    recheck();
}

SpellUnderline::~SpellUnderline() = default;

QList<WordSpan> SpellUnderline::misspeltIn(const QString& text, qsizetype offset) const
{
    QList<WordSpan> misspelt;
    for (const WordSpan& span : wordsToCheck(text)) {
        // The word starting where the pending word starts is skipped while it is typed. Adding
        // offset turns its block-relative start into a field position.
        if (offset + span.start == m_typed.start())
            continue;
        if (!m_checker->isKnown(text.mid(span.start, span.length)))
            misspelt.append(span);
    }
    return misspelt;
}

QList<WordSpan> SpellUnderline::underlined() const
{
    return m_field ? m_field->underlined() : QList<WordSpan>();
}

void SpellUnderline::recheck()
{
    if (m_field)
        m_field->recheck();
}

void SpellUnderline::followCursor()
{
    const qsizetype before = m_typed.start();
    m_typed.follow(m_field->text(), m_field->cursorPosition());
    m_field->pendingMoved(before, m_typed.start());
}

bool SpellUnderline::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        m_typed.keyPressed(static_cast<QKeyEvent*>(event));
        break;
    case QEvent::KeyRelease:
        m_typed.keyReleased();
        break;
    case QEvent::FocusOut:
        // Only focus leaving the field itself ends the pending word, which then gets checked like
        // any other word. Focus leaving a memo's viewport does not.
        if (watched == m_field->widget()) {
            const qsizetype before = m_typed.start();
            m_typed.leave();
            m_field->pendingMoved(before, -1);
        }
        break;
    case QEvent::ContextMenu:
        return showSpellMenu(*m_field, m_checker, watched, *static_cast<QContextMenuEvent*>(event), this,
                             [this] { emit vocabularyChanged(); });
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
