#pragma once

#include "core/shell/Windows1251.h"

#include <QList>
#include <QObject>
#include <QPointer>

class LineEditMarks;
class QLineEdit;
class QPainter;

// A name is stored in Windows-1251, a character it lacks as "?", yet the edit shows what was typed:
// such characters are marked where they stand, and the edit's tooltip names them.
class NameMarks : public QObject
{
    Q_OBJECT

public:
    // Owned by the edit.
    explicit NameMarks(QLineEdit* edit);
    ~NameMarks() override;

    const QList<Cp1251Gap>& marked() const { return m_gaps; }

private:
    void follow();
    void paintMarks(QPainter& painter) const;

    QPointer<QLineEdit> m_edit;
    QPointer<LineEditMarks> m_marks;
    QList<Cp1251Gap> m_gaps;
};
