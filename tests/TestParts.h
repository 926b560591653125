#pragma once

#include <QByteArray>
#include <QMetaMethod>
#include <QObject>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

// The arguments for QTest::qExec. A slow program is run by CTest as parts
// that run side by side (kelvro_test's PARTS in CMakeLists.txt): each is
// started with KELVRO_TEST_PART=i/n and calls every n-th test function from
// the i-th on, in the order they are declared, so that every function runs
// in exactly one part, a new one too. Without it, all of them run.
inline QStringList testArguments(const QObject &test, int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments += QString::fromLocal8Bit(argv[i]);
    const QByteArray part = qgetenv("KELVRO_TEST_PART");
    if (part.isEmpty())
        return arguments;
    const QList<QByteArray> numbers = part.split('/');
    bool ok = numbers.size() == 2;
    const int index = ok ? numbers[0].toInt(&ok) : 0;
    const int count = ok ? numbers[1].toInt(&ok) : 0;
    ok = ok && count > 0 && index >= 1 && index <= count;
    // The functions QTest calls: private slots without arguments, other
    // than the ones it calls around them and those that give their data.
    const QMetaObject *meta = test.metaObject();
    QStringList functions;
    for (int i = meta->methodOffset(); ok && i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        const QByteArray name = method.name();
        if (method.methodType() != QMetaMethod::Slot || method.access() != QMetaMethod::Private ||
            method.parameterCount() != 0 || name.endsWith("_data") || name == "initTestCase" ||
            name == "cleanupTestCase" || name == "init" || name == "cleanup")
            continue;
        functions += QString::fromLatin1(name);
    }
    QStringList chosen;
    for (qsizetype i = index - 1; ok && i < functions.size(); i += count)
        chosen += functions[i];
    if (chosen.isEmpty()) {
        // QTest would run every function for an empty list.
        std::fprintf(stderr, "KELVRO_TEST_PART=%s names no test function of %s\n", part.constData(),
                     meta->className());
        std::exit(1);
    }
    return arguments + chosen;
}
