#pragma once
// A file-name editor: a read-only line showing the full path of a file and a
// browse button that chooses it in the open-file dialog. The path cannot be
// typed; Delete or Backspace in the line, or "Отменить выбор файла" in its
// context menu, empties it again. An editor of recordings also offers
// "Преобразовать для прибора…" there.

#include <QColor>
#include <QWidget>

#include "device/FileChooser.h"

class QLineEdit;
class QToolButton;

// The context menu's item that converts the chosen file for the device.
inline constexpr char kConvertAction[] = "Преобразовать для прибора…";
// The file dialog of a recordings editor: MP3 files first, as the device
// plays them, then the recordings the conversion reads.
inline constexpr char kRecordingFilter[] =
    "MP3|*.mp3|Записи для преобразования|*.mp3;*.wav;*.flac;*.ogg;*.opus";

class FileNameEdit : public QWidget {
    Q_OBJECT

public:
    // filter is in the form "MP3|*.mp3".
    FileNameEdit(bresk::FileChooser& chooser, const QString& filter, QWidget* parent = nullptr);

    QString fileName() const;
    QLineEdit* lineEdit() const { return line_; }
    QToolButton* browseButton() const { return browse_; }

    // What a screen reader calls the path and the browse button.
    void setAccessibleNames(const QString& path, const QString& browse);

    // Whether the context menu offers to convert the chosen file.
    void setConvertible(bool convertible) { convertible_ = convertible; }

    // The colour of the path while the editor is enabled.
    QColor textColor() const;
    void setTextColor(const QColor& color);

signals:
    // A file was picked; raised before the editor shows the path.
    void acceptFileName(const QString& value);
    // The focus entered or left the editor (not a change of active window).
    void entered();
    void exited();
    // The user emptied the editor: no file is chosen any more.
    void fileNameCleared();
    // The user asked for the chosen file to be converted for the device.
    void convertRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void browse();
    void clearFileName();
    void showContextMenu(const QPoint& at);

    bresk::FileChooser& chooser_;
    QString filter_;
    QLineEdit* line_;
    QToolButton* browse_;
    bool convertible_ = false;
};
