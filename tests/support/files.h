#pragma once

// Reading and writing the tests' own files in one way.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tessaroll::test {

// The bytes of a file; empty when it cannot be read.
std::vector<std::uint8_t> fileBytes(const std::string &path);
std::string fileText(const std::string &path);

// Writes the file whole; throws std::runtime_error when it cannot.
void writeFile(const std::string &path, std::span<const std::uint8_t> bytes);
void writeText(const std::string &path, const std::string &text);

// The same for tests that hold names and bytes as Qt does.
QByteArray fileBytes(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);

} // namespace tessaroll::test
