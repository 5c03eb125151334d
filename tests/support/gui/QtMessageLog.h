#pragma once
// Notes every message Qt writes (warnings such as "QDialog::exec: Recursive call detected")
// while it lives, instead of printing them.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace zentrel_test {

class CQtMessageLog final {
public:
    CQtMessageLog() : m_previous(qInstallMessageHandler(&CQtMessageLog::Note)) { Current() = this; }
    ~CQtMessageLog()
    {
        qInstallMessageHandler(m_previous);
        Current() = nullptr;
    }
    CQtMessageLog(const CQtMessageLog&) = delete;
    CQtMessageLog& operator=(const CQtMessageLog&) = delete;

    QStringList Messages;

    bool Contains(const QString& part) const
    {
        for (const QString& text : Messages)
            if (text.contains(part)) return true;
        return false;
    }

private:
    static CQtMessageLog*& Current()
    {
        static CQtMessageLog* current = nullptr;
        return current;
    }
    static void Note(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        if (Current() != nullptr) Current()->Messages << text;
    }

    QtMessageHandler m_previous;
};

}  // namespace zentrel_test
