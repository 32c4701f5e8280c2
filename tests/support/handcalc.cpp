#include "tests/support/handcalc.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <stdexcept>
#include <string>

namespace {

class Parser
{
public:
    Parser(std::string_view text, char separator)
        : m_text(text)
        , m_separator(separator)
    { }

    long double whole()
    {
        const long double value = sum();
        skipBlanks();
        if (m_at != m_text.size())
            fail("unexpected text");
        return value;
    }

private:
    std::string_view m_text;
    char m_separator;
    std::size_t m_at = 0;

    [[noreturn]] void fail(const char *what) const
    {
        throw std::invalid_argument(std::string(what) + " at " + std::to_string(m_at) + " in \""
            + std::string(m_text) + "\"");
    }

    void skipBlanks()
    {
        while (m_at < m_text.size() && m_text[m_at] == ' ')
            ++m_at;
    }

    // Takes one of the tokens when it comes next.
    bool take(std::initializer_list<std::string_view> tokens)
    {
        skipBlanks();
        for (const std::string_view token : tokens) {
            if (m_text.substr(m_at).starts_with(token)) {
                m_at += token.size();
                return true;
            }
        }
        return false;
    }

    long double sum()
    {
        long double value = product();
        for (;;) {
            if (take({ "+" }))
                value += product();
            else if (take({ "−", "-" }))
                value -= product();
            else
                return value;
        }
    }

    long double product()
    {
        long double value = signed_();
        for (;;) {
            if (take({ "×", "·", "*" }))
                value *= signed_();
            else if (take({ "÷", "/" }))
                value /= signed_();
            else
                return value;
        }
    }

    long double signed_()
    {
        if (take({ "−", "-" }))
            return -signed_();
        return power();
    }

    long double power()
    {
        const long double base = primary();
        if (take({ "^" }))
            return std::pow(base, signed_());
        return base;
    }

    long double inParentheses()
    {
        if (!take({ "(" }))
            fail("expected (");
        const long double value = sum();
        if (!take({ ")" }))
            fail("expected )");
        return value;
    }

    long double primary()
    {
        if (take({ "atan" }))
            return std::atan(inParentheses());
        if (take({ "sin" }))
            return std::sin(inParentheses());
        if (take({ "log10" }))
            return std::log10(inParentheses());
        if (take({ "exp" }))
            return std::exp(inParentheses());
        if (take({ "ln" }))
            return std::log(inParentheses());
        if (take({ "√" }))
            return std::sqrt(inParentheses());
        if (take({ "π" }))
            return std::numbers::pi_v<long double>;
        skipBlanks();
        if (m_at < m_text.size() && m_text[m_at] == '(')
            return inParentheses();
        return number();
    }

    long double number()
    {
        const std::size_t start = m_at;
        std::string digits;
        while (m_at < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_at])))
            digits += m_text[m_at++];
        if (m_at < m_text.size() && m_text[m_at] == m_separator) {
            digits += '.';
            ++m_at;
            const std::size_t fraction = m_at;
            while (m_at < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_at])))
                digits += m_text[m_at++];
            if (m_at == fraction)
                fail("a separator with no digits after it");
        }
        if (m_at == start || digits.front() == '.')
            fail("expected a number");
        long double value = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return value;
    }
};

} // namespace

long double handCalc(std::string_view expression, char separator)
{
    return Parser(expression, separator).whole();
}

int writtenDecimals(std::string_view number, char separator)
{
    const std::size_t at = number.find(separator);
    return at == std::string_view::npos ? 0 : static_cast<int>(number.size() - at - 1);
}
