#ifndef TEXTBOXARRAY_H
#define TEXTBOXARRAY_H

#include "numberboxes.h"

#include <QLineEdit>
#include <QPointer>

#include <array>

// A row of six text boxes that share one name and are told apart by index: the
// boxes NAME_0 to NAME_5 of a form, found when first used. A box that does not
// exist, or no longer does, is an error when it is used.
class TextBoxArray : public NumberBoxes
{
public:
    TextBoxArray(const QWidget *form, const QString &name);

    QString text(int index) const override;
    void setText(int index, const QString &text) override;
    void setBackground(int index, const QColor &colour) override;

private:
    QLineEdit *box(int index, const QString &operation) const;

    const QWidget *m_form;
    QString m_name;
    mutable std::array<QPointer<QLineEdit>, Count> m_boxes; // the boxes found so far
};

#endif
