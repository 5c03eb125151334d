/*
 * Claims a per-user lock file with a non-blocking flock and keeps its descriptor open for as long
 * as the claim lasts; m_fd is -1 whenever no lock is held.
 */
#include "shell/SingleInstance.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

CSingleInstance::CSingleInstance(const QString& lockPath)
    : m_path(lockPath.isEmpty() ? DefaultLockPath() : lockPath)
{
}

CSingleInstance::~CSingleInstance() { Release(); }

QString CSingleInstance::DefaultLockPath()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime != '\0' && QDir(QString::fromLocal8Bit(runtime)).exists())
        return QDir(QString::fromLocal8Bit(runtime)).filePath(QStringLiteral("zentrel.lock"));
    return QDir(QDir::tempPath()).filePath(QStringLiteral("zentrel-%1.lock").arg(::getuid()));
}

bool CSingleInstance::Acquire()
{
    // A repeated call must stop here: opening the file again would give a second open file
    // description, and its flock would conflict with our own.
    if (m_fd >= 0)
        return true;
    const QByteArray path = QFile::encodeName(m_path);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return true;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // errno is read before close(), which may overwrite it. Only EWOULDBLOCK means another
        // holder; other lock failures let the program start.
        const bool held = (errno == EWOULDBLOCK);
        ::close(fd);
        return !held;
    }
    m_fd = fd;
    return true;
}

void CSingleInstance::Release()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
    }
}
