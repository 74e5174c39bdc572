#pragma once

#include <QByteArray>

#include <initializer_list>
#include <utility>

// An ASCII DXF written group by group, with CR LF breaks as drawing programs write them: the demo's drawings.
class DxfWriter
{
public:
    void group(int code, const QByteArray &value)
    {
        m_text += QByteArray::number(code) + "\r\n" + value + "\r\n";
    }
    void group(int code, double value) { group(code, QByteArray::number(value, 'g', 10)); }
    void entity(const QByteArray &type, std::initializer_list<std::pair<int, double>> groups)
    {
        group(0, type);
        group(8, "0");
        for (const auto &[code, value] : groups)
            group(code, value);
    }
    void begin(const QByteArray &section)
    {
        group(0, "SECTION");
        group(2, section);
    }
    void end() { group(0, "ENDSEC"); }
    QByteArray finish()
    {
        group(0, "EOF");
        return m_text;
    }

private:
    QByteArray m_text;
};
