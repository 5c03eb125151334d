#pragma once
// The three small modal dialogs that frame the program: the splash picture, the start
// dialog on which the user chooses the work mode of a new project, and the about box.

#include <QDialog>
#include <QRect>
#include <QTimer>

class QPushButton;
class QTableWidget;

// Borderless picture shown at start-up; closes itself after its time (3000 ms).
class CDlgSplash : public QDialog {
    Q_OBJECT
public:
    explicit CDlgSplash(int milliseconds = 3000, QWidget* parent = nullptr);

    // Shows the splash for its time and returns with the splash still on screen; it stays
    // until Close(), so that start-up can go on behind it.
    void ShowForItsTime();
    void Close();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QTimer m_timer;
    bool m_done = false;
    bool m_hold = false;
    bool m_timeUp = false;
};

// Start dialog: two pictures for the two work modes, a description table and "OK".
class CDlgTop : public QDialog {
    Q_OBJECT
public:
    explicit CDlgTop(QWidget* parent = nullptr);

    // Runs the dialog: 0 after "OK" (or Enter), 2 when it was closed by the close box (or
    // Escape). The arrow keys choose the mode as a click on a picture does.
    int DoModal();

    // The chosen work mode: 1 "解析波形作成" (left), 0 "加速度応答スペクトルへの調整" (right).
    int SelectedMode = 1;

    // The two pictures in the dialog's client coordinates (a click there chooses the mode).
    QRect LeftPictureRect() const;
    QRect RightPictureRect() const;
    QPushButton* OkButton() const { return m_ok; }
    QTableWidget* DescriptionGrid() const { return m_grid; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // An arrow key chooses the mode (left/up the left picture); false for any other key.
    bool ChooseModeByKey(QKeyEvent* event);

    QWidget* m_pictures = nullptr;
    QPushButton* m_ok = nullptr;
    QTableWidget* m_grid = nullptr;
};

// About box: illustration, logo, version, copyright notices.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
