#pragma once

#include "TestParts.h"
#include "TestSupport.h"
#include "browser/WebBrowser.h"
#include "platform/Application.h"

#include <QTest>

// A test program with the real application object and the engine set up as
// the program sets them up.
#define KELVRO_GUI_TEST_MAIN(TestClass)                                                                      \
    int main(int argc, char **argv)                                                                          \
    {                                                                                                        \
        TestHome home;                                                                                       \
        TWebBrowser::prepareProcess();                                                                       \
        Application app(argc, argv);                                                                         \
        TestClass test;                                                                                      \
        return QTest::qExec(&test, testArguments(test, argc, argv));                                         \
    }
