/*
 * Drives the editor's passport window through QtTest to check its spell checking. Misspelt words
 * in a fixed set of fields get an underline, other fields stay unchecked, and a word still being
 * typed waits until the cursor leaves it. The context menu offers suggestions and add and skip
 * entries ahead of the field's usual menu. Before each test function, init removes the personal
 * word list and calls startEditor, which shows the window and waits for the dictionaries. After
 * each one, cleanup closes any open menu before destroying the editor. Helpers read the underline
 * spans back as words, set text per widget type, and open context menus at a character position.
 */
#include "core/spelling/SpellChecker.h"
#include "core/spelling/SpellCheckerLoader.h"
#include "support/EditorTest.h"
#include "support/PaintCount.h"
#include "support/Typing.h"
#include "windows/SpellChecking.h"
#include "windows/SpellUnderline.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// Two of its four words are misspelt, and wherever a field is checked the tests expect exactly
// those two, in order, to be underlined.
const QString kMisspelt = QStringLiteral("Моя програма на фистиваль");

// The dictionaries load under the sanitizers too, on a busy machine.
constexpr int kLoadTimeout = 120000;

// Returns an empty array when the file cannot be opened, so an absent list compares unequal to any
// expected non-empty content.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Classifies a grabbed pixel as part of the underline by requiring a strong red channel that also
// clearly exceeds both green and blue.
bool isRed(QRgb pixel)
{
    // The underline is thin and blended into the white field or the selection.
    return qRed(pixel) > 120 && qRed(pixel) - qGreen(pixel) > 40 && qRed(pixel) - qBlue(pixel) > 40;
}

} // namespace

// Slots with a matching _data function run once per data row, and fields are looked up by name
// through the find helper.
class SpellingFieldsTest : public EditorTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void dictionariesAreReadOnlyOnceTheWindowIsShown();
    void misspeltWordsAreUnderlined_data();
    void misspeltWordsAreUnderlined();
    void otherFieldsAreNotChecked_data();
    void otherFieldsAreNotChecked();
    void lineEditDrawsTheUnderlineUnderTheWord_data();
    void lineEditDrawsTheUnderlineUnderTheWord();
    void wordBeingTypedWaitsUntilTheCursorLeaves_data();
    void wordBeingTypedWaitsUntilTheCursorLeaves();
    void suggestionReplacesTheWordAsOneUndoableEdit_data();
    void suggestionReplacesTheWordAsOneUndoableEdit();
    void suggestionThatWouldNotFitIsDisabled_data();
    void suggestionThatWouldNotFitIsDisabled();
    void correctWordKeepsTheUsualMenu();
    void addedOrSkippedWordIsKnown_data();
    void addedOrSkippedWordIsKnown();
    void withoutDictionariesNothingChanges();
    void editorEndsWithACheckedFieldInFocus_data();
    void editorEndsWithACheckedFieldInFocus();

private:
    void startEditor();
    QWidget* field(const QString& name) const;
    QStringList underlinedWords(const QString& name) const;
    void setFieldText(const QString& name, const QString& text);
    QMenu* openMenuAt(const QString& name, qsizetype position, bool byMouse);
    static QStringList actionTexts(const QList<QAction*>& actions);

    // Serves as XDG_DATA_HOME for the whole run, so the personal word list is written under this
    // temporary folder rather than the user's real data folder.
    QTemporaryDir m_dataHome;
};

void SpellingFieldsTest::initTestCase()
{
    QVERIFY(m_dataHome.isValid());
    // Set before any editor exists, so every editor in the run reads and writes its word list
    // under the temporary folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome.path()));
    // Cleared so an inherited value cannot change which dictionaries load; only
    // withoutDictionariesNothingChanges sets it, and it clears it right after starting its editor.
    qunsetenv("LUMARINDA_HUNSPELL_DIR");
}

void SpellingFieldsTest::init()
{
    // Removing the word list before each test keeps a word added in one test from being known in
    // the next.
    QFile::remove(m_dataHome.filePath(QStringLiteral("lumarinda-passport/dictionary.txt")));
    startEditor();
}

void SpellingFieldsTest::cleanup()
{
    // A menu left open would be a stray window.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    // QTRY waits until the popup is really gone, and the zero wait then lets pending events run
    // before the editor is destroyed.
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QTest::qWait(0);
    destroyEditor();
}

// Showing the window is what starts the dictionary load, so callers must not check spelling before
// this returns. A failed QVERIFY here only returns from this helper, but QtTest still records the
// failure.
void SpellingFieldsTest::startEditor()
{
    createEditor();
    m_windows->Pasport->show();
    auto* spelling = m_windows->Pasport->findChild<SpellChecking*>(QStringLiteral("spelling"));
    QVERIFY(spelling);
    QTRY_VERIFY_WITH_TIMEOUT(spelling->isReady(), kLoadTimeout);
}

QWidget* SpellingFieldsTest::field(const QString& name) const
{
    return find<QWidget>(qPrintable(name));
}

// Maps each span reported by the field's SpellUnderline back to a substring of the field's text,
// so tests compare words rather than offsets. A field with no SpellUnderline child yields an empty
// list.
QStringList SpellingFieldsTest::underlinedWords(const QString& name) const
{
    QWidget* widget = field(name);
    auto* underline = widget->findChild<SpellUnderline*>();
    if (!underline)
        return {};
    QString text;
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        text = line->text();
    else
        text = qobject_cast<QPlainTextEdit*>(widget)->document()->toRawText();
    QStringList words;
    for (const WordSpan& span : underline->underlined())
        words << text.mid(span.start, span.length);
    return words;
}

// Any widget that is not a QLineEdit is treated as a QPlainTextEdit; the whole text is replaced at
// once, unlike typeText, which sends keystrokes.
void SpellingFieldsTest::setFieldText(const QString& name, const QString& text)
{
    QWidget* widget = field(name);
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        line->setText(text);
    else
        qobject_cast<QPlainTextEdit*>(widget)->setPlainText(text);
}

// Sends a QContextMenuEvent the way a user would and returns the popup that becomes active, or
// null if no menu opened.
QMenu* SpellingFieldsTest::openMenuAt(const QString& name, qsizetype position, bool byMouse)
{
    QWidget* widget = field(name);
    QWidget* target = widget;
    QPoint at;
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        // Scrolling back to the start lets the scan below find pixel columns for the leading
        // characters.
        line->setCursorPosition(0);
        // The first column whose hit test lands on position becomes the click point; if none does,
        // at stays at the origin.
        for (int x = 0; x < line->width(); ++x) {
            if (line->cursorPositionAt(QPoint(x, line->height() / 2)) == position) {
                at = QPoint(x, line->height() / 2);
                break;
            }
        }
        // A keyboard menu opens at the cursor, so the cursor is moved onto the word; a mouse menu
        // leaves it at 0, so the word must be found from the click point.
        if (!byMouse)
            line->setCursorPosition(int(position));
    } else {
        auto* memo = qobject_cast<QPlainTextEdit*>(widget);
        QTextCursor cursor(memo->document());
        cursor.setPosition(int(position));
        at = memo->cursorRect(cursor).center();
        // Mouse events for a QPlainTextEdit go to its viewport, whose coordinates cursorRect
        // already uses.
        if (byMouse)
            target = memo->viewport();
        else
            memo->setTextCursor(cursor);
    }
    QContextMenuEvent event(byMouse ? QContextMenuEvent::Mouse : QContextMenuEvent::Keyboard, at,
                            target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Separators become "---" so tests can find by index where the spelling entries end and the usual
// menu begins.
QStringList SpellingFieldsTest::actionTexts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (const QAction* action : actions)
        texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
    return texts;
}

// Without show, no SpellCheckerLoader child exists and spelling is not ready even after pending
// events run; only showing the window starts the load.
void SpellingFieldsTest::dictionariesAreReadOnlyOnceTheWindowIsShown()
{
    // The editor from init has already loaded its dictionaries, so a fresh, unshown one is needed.
    destroyEditor();
    createEditor();
    auto* spelling = m_windows->Pasport->findChild<SpellChecking*>(QStringLiteral("spelling"));
    QVERIFY(spelling);
    QCoreApplication::processEvents();
    QVERIFY(!spelling->findChild<SpellCheckerLoader*>());
    QVERIFY(!spelling->isReady());
    m_windows->Pasport->show();
    QTRY_VERIFY_WITH_TIMEOUT(spelling->isReady(), kLoadTimeout);
    setFieldText(QStringLiteral("title"), kMisspelt);
    QCOMPARE(underlinedWords(QStringLiteral("title")), (QStringList{"програма", "фистиваль"}));
}

void SpellingFieldsTest::misspeltWordsAreUnderlined_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("underlined");

    // These five fields are the checked ones throughout the file; each gets a misspelt, a correct,
    // a mixed-language and a skip-worthy row.
    for (const char* name : {"title", "description", "tech_request", "manual", "WorkImgSign"}) {
        QTest::addRow("%s, misspelt", name) << name << kMisspelt << QStringList{"програма", "фистиваль"};
        QTest::addRow("%s, correct", name) << name << "Моя программа на фестиваль, my program" << QStringList{};
        QTest::addRow("%s, English", name) << name << "Windows и recieve" << QStringList{"recieve"};
        // An all-capital word, a hyphenated compound, an e-mail and a web address must all produce
        // no underline.
        QTest::addRow("%s, skipped", name)
            << name << "ПО, mp3-файлы, orgcom@example.org и www.lumarinda.ru" << QStringList{};
    }
    // Checks that offsets in a later block come out right, not only those in the first block.
    QTest::newRow("memo, second line") << "description"
                                       << "Первая строка\nвторая строкка" << QStringList{"строкка"};
}

void SpellingFieldsTest::misspeltWordsAreUnderlined()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QStringList, underlined);
    setFieldText(name, text);
    QCOMPARE(underlinedWords(name), underlined);

    // In a memo the words carry the spell-check underline format itself.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(field(name))) {
        // Counts format ranges across all blocks; equality with the underlined count means one
        // range per misspelt word and nothing else formatted.
        int formatted = 0;
        for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
            for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
                QCOMPARE(range.format.underlineStyle(), QTextCharFormat::SpellCheckUnderline);
                ++formatted;
            }
        }
        QCOMPARE(formatted, underlined.size());
    }
}

// Names, contact details and notes must get neither a SpellUnderline nor any text formats.
void SpellingFieldsTest::otherFieldsAreNotChecked_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name :
         {"AuthorsLastname", "AuthorsName", "AuthorsPatronymic", "TeachersLastname", "TeachersName",
          "TeachersPatronymic", "public_post_index", "public_post_address", "public_phone", "public_email", "Notes"})
        QTest::newRow(name) << name;
}

void SpellingFieldsTest::otherFieldsAreNotChecked()
{
    QFETCH(QString, name);
    setFieldText(name, kMisspelt);
    QVERIFY(!field(name)->findChild<SpellUnderline*>());
    if (auto* memo = qobject_cast<QPlainTextEdit*>(field(name)))
        QVERIFY(memo->document()->firstBlock().layout()->formats().isEmpty());
}

void SpellingFieldsTest::lineEditDrawsTheUnderlineUnderTheWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("atEnd");
    QTest::addColumn<bool>("selected");

    QTest::newRow("start of the text") << "програма и ещё слова"
                                       << "програма" << false << false;
    QTest::newRow("scrolled to the end") << QString(QStringLiteral("длинный текст ")).repeated(8) +
                                                QStringLiteral("фистиваль")
                                         << "фистиваль" << true << false;
    QTest::newRow("selected") << "одна програма"
                              << "програма" << false << true;
}

// Grabs the field and maps each column with red in its lower half back to a character. Every such
// column must fall inside the word, and at least half of the word's width must be red.
void SpellingFieldsTest::lineEditDrawsTheUnderlineUnderTheWord()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(bool, atEnd);
    QFETCH(bool, selected);
    auto* title = find<QLineEdit>("title");
    title->setText(text);
    // Putting the cursor at the end scrolls the long row, so the underline must follow the scroll
    // offset.
    title->setCursorPosition(atEnd ? int(text.size()) : 0);
    // The selection background changes the colours under the underline, which isRed must still
    // accept.
    if (selected)
        title->selectAll();
    QCOMPARE(underlinedWords(QStringLiteral("title")), QStringList{word});

    const qsizetype start = text.indexOf(word);
    const qsizetype end = start + word.size();
    const PaintCount paints(title);
    const QImage image = title->grab().toImage();
    // Requires a single paint during the grab, so the underline must appear in that one pass.
    QCOMPARE(paints.count, 1);
    int redColumns = 0;
    for (int x = 0; x < image.width(); ++x) {
        bool red = false;
        // Only the lower half is scanned, where the underline sits under the text.
        for (int y = image.height() / 2; y < image.height(); ++y)
            red = red || isRed(image.pixel(x, y));
        if (!red)
            continue;
        ++redColumns;
        const int position = title->cursorPositionAt(QPoint(x, title->height() / 2));
        // Allowing position == end accepts the column just past the last letter, whose hit test
        // can land on the end position.
        QVERIFY2(position >= start && position <= end,
                 qPrintable(QStringLiteral("red at x=%1, character %2").arg(x).arg(position)));
    }
    // Example: a word 80 pixels wide needs at least 40 red columns.
    QVERIFY2(redColumns >= title->fontMetrics().horizontalAdvance(word) / 2, qPrintable(QString::number(redColumns)));
}

void SpellingFieldsTest::wordBeingTypedWaitsUntilTheCursorLeaves_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("leaveBy");
    for (const char* name : {"title", "description"}) {
        QTest::addRow("%s, space", name) << name << int(Qt::Key_Space);
        QTest::addRow("%s, Home", name) << name << int(Qt::Key_Home);
        // Zero means leaving by losing focus rather than by a key.
        QTest::addRow("%s, focus elsewhere", name) << name << 0;
    }
}

void SpellingFieldsTest::wordBeingTypedWaitsUntilTheCursorLeaves()
{
    QFETCH(QString, name);
    QFETCH(int, leaveBy);
    QWidget* widget = field(name);
    widget->activateWindow();
    widget->setFocus();
    // The cursor still sits at the end of the last word, so nothing is underlined yet.
    typeText(widget, QStringLiteral("мой фистиваль"));
    QCOMPARE(underlinedWords(name), QStringList{});
    // Taking a letter back is still typing.
    QTest::keyClick(widget, Qt::Key_Backspace);
    typeText(widget, QStringLiteral("ь"));
    QCOMPARE(underlinedWords(name), QStringList{});

    if (leaveBy == Qt::Key_Space)
        typeText(widget, QStringLiteral(" "));
    else if (leaveBy)
        QTest::keyClick(widget, Qt::Key(leaveBy));
    else {
        // Sending FocusOut directly makes the field lose focus as far as its handlers can tell.
        QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(widget, &focusOut);
    }
    QCOMPARE(underlinedWords(name), QStringList{"фистиваль"});
}

void SpellingFieldsTest::suggestionReplacesTheWordAsOneUndoableEdit_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("byMouse");
    QTest::addColumn<bool>("typed");
    for (const char* name : {"title", "description", "tech_request", "manual", "WorkImgSign"}) {
        QTest::addRow("%s, mouse", name) << name << true << false;
        QTest::addRow("%s, keyboard", name) << name << false << false;
    }
    // Typed rows cover text that arrived as keystrokes rather than through setText.
    QTest::newRow("title, typed") << "title" << true << true;
    QTest::newRow("description, typed") << "description" << true << true;
}

void SpellingFieldsTest::suggestionReplacesTheWordAsOneUndoableEdit()
{
    QFETCH(QString, name);
    QFETCH(bool, byMouse);
    QFETCH(bool, typed);
    QWidget* widget = field(name);
    widget->setEnabled(true);
    // The trailing space moves the cursor off the last word, so it gets checked as well.
    if (typed)
        typeText(widget, kMisspelt + QLatin1Char(' '));
    else
        setFieldText(name, kMisspelt);
    const QString before = typed ? kMisspelt + QLatin1Char(' ') : kMisspelt;

    // Three characters into the word, not at its edge: "Моя " is 4 characters, so the position is
    // 4 + 3 = 7.
    QPointer<QMenu> menu = openMenuAt(name, kMisspelt.indexOf(QStringLiteral("програма")) + 3, byMouse);
    QVERIFY(menu);
    const QStringList texts = actionTexts(menu->actions());
    const qsizetype separator = texts.indexOf(QStringLiteral("---"));
    // The layout is suggestions, then add, then skip, then a separator. One suggestion puts the
    // separator at index 3 at least, and kMaxSuggestions suggestions put it at kMaxSuggestions + 2
    // at most.
    QVERIFY(separator >= 3 && separator <= SpellChecker::kMaxSuggestions + 2);
    QCOMPARE(texts.first(), QStringLiteral("программа"));
    QCOMPARE(texts.at(separator - 2), QStringLiteral("Добавить в словарь"));
    QCOMPARE(texts.at(separator - 1), QStringLiteral("Пропустить"));
    // Then the field's usual menu.
    QMenu* usual = nullptr;
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        usual = line->createStandardContextMenu();
    else
        usual = qobject_cast<QPlainTextEdit*>(widget)->createStandardContextMenu();
    // Everything after the separator must match a freshly built standard menu, entry for entry.
    QCOMPARE(texts.mid(separator + 1), actionTexts(usual->actions()));
    delete usual;

    // The QPointer becomes null once the menu is deleted, which QTRY waits for before the text is
    // checked.
    menu->actions().first()->trigger();
    menu->close();
    QTRY_VERIFY(!menu);
    QString expected = before;
    expected.replace(QStringLiteral("програма"), QStringLiteral("программа"));
    const auto text = [widget] {
        if (auto* line = qobject_cast<QLineEdit*>(widget))
            return line->text();
        return qobject_cast<QPlainTextEdit*>(widget)->toPlainText();
    };
    QCOMPARE(text(), expected);
    QCOMPARE(underlinedWords(name), QStringList{"фистиваль"});

    // undo is invoked by name as a slot of either widget type; a single undo must restore the
    // whole word, so the replacement counts as one edit.
    QVERIFY(QMetaObject::invokeMethod(widget, "undo"));
    QCOMPARE(text(), before);
    // After undo the restored misspelling is underlined again.
    QCOMPARE(underlinedWords(name), (QStringList{"програма", "фистиваль"}));
}

void SpellingFieldsTest::suggestionThatWouldNotFitIsDisabled_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("limit");
    QTest::newRow("title") << "title" << 250;
    QTest::newRow("description") << "description" << 500;
}

void SpellingFieldsTest::suggestionThatWouldNotFitIsDisabled()
{
    QFETCH(QString, name);
    QFETCH(int, limit);
    // "програма" at the field's limit: "программа" is one character longer; "програм"... are not.
    const QString start = QStringLiteral("програма ");
    // Example for title: the start is 9 characters, so 241 characters of repeated "да " follow and
    // the text is exactly 250 long. Replacing the 8-letter word with the 9-letter suggestion would
    // need 251.
    const QString text = start + QString(QStringLiteral("да ")).repeated(limit).left(limit - start.size());
    setFieldText(name, text);
    // Position 2 falls inside the first word.
    QPointer<QMenu> menu = openMenuAt(name, 2, true);
    QVERIFY(menu);
    const QList<QAction*> actions = menu->actions();
    QCOMPARE(actions.first()->text(), QStringLiteral("программа"));
    QVERIFY(!actions.first()->isEnabled());
    for (QAction* action : actions) {
        // Entries of up to 8 characters, the misspelt word's own length, keep the text within the
        // limit and must stay enabled. The loop stops at the skip entry, so the usual menu is not
        // inspected.
        if (action->text().size() <= 8 && !action->isSeparator() && action->text() != QStringLiteral("Пропустить"))
            QVERIFY2(action->isEnabled(), qPrintable(action->text()));
        if (action->text() == QStringLiteral("Пропустить"))
            break;
    }
}

void SpellingFieldsTest::correctWordKeepsTheUsualMenu()
{
    setFieldText(QStringLiteral("title"), kMisspelt);
    // Position 1 is inside the correctly spelt first word, so the menu must have no spelling
    // entries.
    QPointer<QMenu> menu = openMenuAt(QStringLiteral("title"), 1, true);
    QVERIFY(menu);
    QVERIFY(!actionTexts(menu->actions()).contains(QStringLiteral("Пропустить")));
}

void SpellingFieldsTest::addedOrSkippedWordIsKnown_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("listBlocked");
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<bool>("knownInANewEditor");
    // An added word is saved as one line ending in a newline.
    QTest::newRow("added") << "Добавить в словарь" << false << QByteArray("фистиваль\n") << true;
    QTest::newRow("skipped") << "Пропустить" << false << QByteArray() << false;
    // Known for this run, and nobody is bothered.
    QTest::newRow("added, the list unwritable") << "Добавить в словарь" << true << QByteArray() << false;
}

void SpellingFieldsTest::addedOrSkippedWordIsKnown()
{
    QFETCH(QString, action);
    QFETCH(bool, listBlocked);
    QFETCH(QByteArray, list);
    QFETCH(bool, knownInANewEditor);
    const QString folder = m_dataHome.filePath(QStringLiteral("lumarinda-passport"));
    const QString listPath = folder + QStringLiteral("/dictionary.txt");
    // A plain file where the data folder should be makes creating the word list fail.
    if (listBlocked) {
        QDir(folder).removeRecursively();
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    setFieldText(QStringLiteral("title"), kMisspelt);
    // A second field containing the same word shows that the action reaches every checked field,
    // not only the one whose menu was used.
    setFieldText(QStringLiteral("manual"), QStringLiteral("И снова фистиваль"));
    QPointer<QMenu> menu = openMenuAt(QStringLiteral("title"), kMisspelt.indexOf(QStringLiteral("фистиваль")), true);
    QVERIFY(menu);
    const QList<QAction*> actions = menu->actions();
    const auto found =
        std::find_if(actions.begin(), actions.end(), [&action](QAction* a) { return a->text() == action; });
    QVERIFY(found != actions.end());
    (*found)->trigger();
    menu->close();
    QTRY_VERIFY(!menu);

    // Every checked field knows the word at once.
    QCOMPARE(underlinedWords(QStringLiteral("title")), QStringList{"програма"});
    QCOMPARE(underlinedWords(QStringLiteral("manual")), QStringList{});
    // The blocking file is removed here, so the restarted editor below finds no list at all.
    if (listBlocked)
        QVERIFY(QFile::remove(folder));
    else if (list.isEmpty())
        QVERIFY(!QFile::exists(listPath));
    else
        QCOMPARE(readBytes(listPath), list);
    // No message may reach the user, even when saving the list fails.
    QVERIFY(m_services->messages.isEmpty());

    // A new editor re-reads the list: an added word stays known, while a skipped one, or one that
    // could not be saved, is underlined again.
    destroyEditor();
    startEditor();
    setFieldText(QStringLiteral("description"), kMisspelt);
    QCOMPARE(underlinedWords(QStringLiteral("description")),
             knownInANewEditor ? QStringList{"програма"} : (QStringList{"програма", "фистиваль"}));
    QVERIFY(m_services->messages.isEmpty());
}

// The program ends with its window shown (asked to end, the session ending): the focus leaves the
// field on the way out, which re-underlines it, and nothing of the window may be gone by then.
void SpellingFieldsTest::editorEndsWithACheckedFieldInFocus_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("memo") << QStringLiteral("description");
    QTest::newRow("line edit") << QStringLiteral("title");
}

void SpellingFieldsTest::editorEndsWithACheckedFieldInFocus()
{
    QFETCH(QString, name);
    setFieldText(name, kMisspelt);
    QWidget* widget = field(name);
    m_windows->Pasport->activateWindow();
    widget->setFocus();
    // Without real focus, no focus-out happens on the way out, so the case cannot be exercised.
    if (!QTest::qWaitFor([widget] { return widget->hasFocus(); }))
        QSKIP("this platform gives no focus to the field");
    // A word still being typed: leaving it is what checks it.
    typeText(widget, QStringLiteral(" фистивал"));
    VERIFY_SERVICES_SETTLED(*m_services);
    // Destroying the windows while the field has focus runs the re-check during teardown;
    // afterwards no top-level widget may remain.
    m_windows.reset();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
    // Started again because cleanup destroys an editor after every test.
    startEditor();
}

void SpellingFieldsTest::withoutDictionariesNothingChanges()
{
    destroyEditor();
    QTemporaryDir empty;
    // An empty folder holds no dictionaries, and the variable is cleared again once this editor
    // has started.
    qputenv("LUMARINDA_HUNSPELL_DIR", QFile::encodeName(empty.path()));
    startEditor();
    qunsetenv("LUMARINDA_HUNSPELL_DIR");

    for (const char* name : {"title", "description", "tech_request", "manual", "WorkImgSign"}) {
        setFieldText(name, kMisspelt);
        QVERIFY(!field(name)->findChild<SpellUnderline*>());
    }
    const auto* memo = find<QPlainTextEdit>("description");
    QVERIFY(memo->document()->firstBlock().layout()->formats().isEmpty());
    // The menu still opens, but it must carry only the field's usual entries.
    QPointer<QMenu> menu = openMenuAt(QStringLiteral("title"), kMisspelt.indexOf(QStringLiteral("програма")), true);
    QVERIFY(menu);
    QVERIFY(!actionTexts(menu->actions()).contains(QStringLiteral("Добавить в словарь")));
    QVERIFY(m_services->messages.isEmpty());
}

QTEST_MAIN(SpellingFieldsTest)
#include "tst_spelling_fields.moc"
