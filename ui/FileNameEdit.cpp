#include "ui/FileNameEdit.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "ui/FontColor.h"
#include "ui/ImageList1.h"

namespace {
constexpr int kBrowseWidth = 23;
constexpr int kFolderImage = 3;
}  // namespace

FileNameEdit::FileNameEdit(bresk::FileChooser& chooser, const QString& filter, QWidget* parent)
    : QWidget(parent),
      chooser_(chooser),
      filter_(filter),
      line_(new QLineEdit(this)),
      browse_(new QToolButton(this)) {
    line_->setReadOnly(true);
    line_->setFrame(false);
    line_->installEventFilter(this);
    browse_->setAutoRaise(true);
    browse_->setFocusPolicy(Qt::NoFocus);
    browse_->setFixedWidth(kBrowseWidth);
    browse_->setIcon(ImageList1::pixmap(kFolderImage));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(line_);
    row->addWidget(browse_);
    setFocusProxy(line_);
    connect(browse_, &QToolButton::clicked, this, &FileNameEdit::browse);
}

QString FileNameEdit::fileName() const {
    return line_->text();
}

QColor FileNameEdit::textColor() const {
    return fontColor(line_, QPalette::Text);
}

void FileNameEdit::setTextColor(const QColor& color) {
    setFontColor(line_, QPalette::Text, color);
}

void FileNameEdit::setAccessibleNames(const QString& path, const QString& browse) {
    setAccessibleName(path);
    line_->setAccessibleName(path);
    browse_->setAccessibleName(browse);
}

void FileNameEdit::browse() {
    std::optional<std::string> chosen =
        chooser_.chooseFile(filter_.toStdString(), fileName().toStdString());
    if (!chosen) {
        return;
    }
    const QString path = QString::fromStdString(*chosen);
    emit acceptFileName(path);
    line_->setText(path);
}

bool FileNameEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == line_ &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool focusMoved =
            reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        if (focusMoved && event->type() == QEvent::FocusIn) {
            emit entered();
        } else if (focusMoved) {
            emit exited();
        }
    }
    return QWidget::eventFilter(watched, event);
}
