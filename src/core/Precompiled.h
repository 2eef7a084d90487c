#pragma once
// Qt headers every translation unit uses; compiled once per target.
#include <QtCore>
#include <QtNetwork>
#include <QtGui>
