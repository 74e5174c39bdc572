#pragma once

#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>

// The first screen of the normal application and the one logout returns to: login and password, the
// remembered login, and on a wide window the brand panel.
class LoginScreen : public QWidget
{
    Q_OBJECT

public:
    explicit LoginScreen(QWidget *parent = nullptr);
    ~LoginScreen() override;

    bool isBusy() const;

    // The width from which the brand panel shows beside the form.
    static constexpr int kWideLayoutWidth = 860;
    // The wide layout shares the width between the brand panel and the form in these parts.
    static constexpr int kBrandStretch = 5;
    static constexpr int kFormStretch = 4;

    struct TestSeam; // defined by the tests alone

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool isWideLayout() const;
    QCoro::Task<> loadRememberedLogin();
    QCoro::Task<> submit();
    void updateLayout();
    void setBusy(bool busy);
    void showError(const QString &message);

    struct State;
    std::unique_ptr<State> d;
};
