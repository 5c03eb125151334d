#pragma once
// Keys a user typed ahead of a question: while it lives, the real message boxes are shown
// (a scripted service is set aside) and every box gets the keys as soon as it is shown, before
// anyone could have read it; the keys go where the keyboard goes, the box's focused widget.
// A box the keys leave open is closed afterwards as its close box closes it; any other dialog
// (one that a Yes would have opened) is noted and cancelled, so that a test never waits on it.
#include <QObject>
#include <QString>
#include <initializer_list>
#include <vector>

namespace zgui {
class IDialogService;
}

namespace zentrel_test {

class CKeysTypedAhead final : public QObject {
public:
    CKeysTypedAhead(std::initializer_list<int> keys);
    ~CKeysTypedAhead() override;
    CKeysTypedAhead(const CKeysTypedAhead&) = delete;
    CKeysTypedAhead& operator=(const CKeysTypedAhead&) = delete;

    struct SBox {
        QString Text;
        QString DefaultButton;  // the text of the button Enter presses
        QString FocusedButton;  // the text of the button Space presses (empty: no button)
        bool ClosedByKeys = false;
    };
    // The boxes shown, in order.
    std::vector<SBox> Boxes;
    // The texts of the boxes shown.
    std::vector<QString> Texts() const;
    // The class names of the other dialogs shown.
    std::vector<QString> OtherDialogs;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<int> m_keys;
    zgui::IDialogService* m_previous = nullptr;
};

}  // namespace zentrel_test
