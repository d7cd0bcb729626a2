#pragma once
// Log texts compared as text, so that a failure shows both texts.

#include <QString>

#define EXPECT_TEXT(a, b) EXPECT_EQ(QString(a).toStdString(), QString(b).toStdString())
