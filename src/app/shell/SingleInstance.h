#pragma once
// Keeps the program to one running instance per user: an exclusive lock on a file in the
// user's runtime folder. The kernel drops the lock when the process ends in any way, so a
// crashed instance never blocks the next start.

#include <QString>

class CSingleInstance {
public:
    // `lockPath` empty: "zentrel.lock" in $XDG_RUNTIME_DIR (else the temporary folder,
    // with the user id in the name).
    explicit CSingleInstance(const QString& lockPath = QString());
    ~CSingleInstance();
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    // Takes the lock; false when another instance holds it. A lock file that cannot be
    // opened at all does not stop the program (true).
    bool Acquire();
    void Release();
    const QString& LockPath() const { return m_path; }

    static QString DefaultLockPath();

private:
    QString m_path;
    int m_fd = -1;
};
