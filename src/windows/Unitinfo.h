#pragma once
// The information window, opened modally from the main window's popup menu: the program, the skin
// package in use with its version, and the skin versions this installation accepts.
#include <QByteArray>
#include <QDialog>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

class TAuthor : public QDialog {
    Q_OBJECT
public:
    explicit TAuthor(QWidget* parent = nullptr);

    QPushButton* Button1;
    QGroupBox* GroupBox1;
    QLabel* Label1; // program name
    QLabel* Label2; // program version
    QLabel* Label3; // accepted skin versions, from config.ini
    QLabel* Label4; // skin package
    QLabel* Label5; // skin version
    QLabel* Label6; // skin mode
    QLabel* Label7; // first page of the skin
    QLabel* Label8; // configuration file
    QFrame* Panel1;

    // Set by the main window before each show (system paths).
    QByteArray skinPackage;
    QByteArray configFile;

    // Reads the skin package and config.ini into the labels.
    void FormCreate();

protected:
    void showEvent(QShowEvent* event) override;
};
