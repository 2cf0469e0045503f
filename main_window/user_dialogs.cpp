#include "user_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace orvenda {

UserDialogs::Answer QtUserDialogs::askYesNoCancel(QWidget* parent, const QString& title,
                                                  const QString& text) {
    QMessageBox box(QMessageBox::Critical, title, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            return Answer::Cancel;
    }
}

UserDialogs::Answer QtUserDialogs::askYesNo(QWidget* parent, const QString& title,
                                            const QString& text) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::Yes);
    // Esc and the close box answer No.
    box.setEscapeButton(QMessageBox::No);
    box.exec();
    if (box.clickedButton() == box.button(QMessageBox::Yes)) {
        return Answer::Yes;
    }
    if (box.clickedButton() == box.button(QMessageBox::No)) {
        return Answer::No;
    }
    return Answer::Cancel;
}

void QtUserDialogs::showMessage(QWidget* parent, const QString& title, const QString& text,
                                Icon icon) {
    QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
    switch (icon) {
        case Icon::None:
            break;
        case Icon::Information:
            boxIcon = QMessageBox::Information;
            break;
        case Icon::Warning:
            boxIcon = QMessageBox::Warning;
            break;
        case Icon::Critical:
            boxIcon = QMessageBox::Critical;
            break;
    }
    QMessageBox box(boxIcon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

QString QtUserDialogs::openFileName(QWidget* parent, const QString& caption,
                                    const QString& directory, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, caption, directory, filter);
}

QString QtUserDialogs::saveFileName(QWidget* parent, const QString& caption,
                                    const QString& directory, const QString& filter) {
    return QFileDialog::getSaveFileName(parent, caption, directory, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

}  // namespace orvenda
