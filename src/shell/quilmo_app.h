#pragma once

#include <QMainWindow>

class Navigator;

// The application frame: the one main window, titled "КВИЛМО-2", with the navigation stack as its content.
// The first screen is the login screen unless one is given (the messenger window gives its own).
class QuilmoApp : public QMainWindow
{
    Q_OBJECT

public:
    explicit QuilmoApp(QWidget *firstScreen = nullptr, QWidget *parent = nullptr);

    Navigator *navigator() const { return m_navigator; }

    // Theme, Russian locale and the Russian texts of Qt's own dialogs, once per process.
    static void prepareApplication();
    // The same but for the bundled caption faces (Theme::loadFonts), which the start adds after its first
    // frame.
    static void prepareApplicationLook();

private:
    Navigator *m_navigator;
};
