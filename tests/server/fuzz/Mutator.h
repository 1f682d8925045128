#pragma once
// Mutation of sample inputs for the fuzz tests: byte flips, inserted words of
// a dictionary, deleted, repeated and spliced ranges. Deterministic for a
// seed, so a failure is repeated by running with the seed it prints.
// QX_FUZZ_ITERATIONS and QX_FUZZ_SEED set a longer or another run
// (scripts/fuzz.sh).

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <random>

namespace fuzz {

inline int iterations(int ciDefault)
{
    const int configured = qEnvironmentVariableIntValue("QX_FUZZ_ITERATIONS");
    return configured > 0 ? configured : ciDefault;
}

inline quint64 seed()
{
    bool ok = false;
    const quint64 configured = qEnvironmentVariable("QX_FUZZ_SEED").toULongLong(&ok);
    return ok ? configured : 20261213;
}

class Mutator {
public:
    Mutator(QList<QByteArray> samples, QList<QByteArray> dictionary, quint64 seed)
        : m_samples(std::move(samples)), m_dictionary(std::move(dictionary)), m_random(seed)
    {}

    QByteArray next()
    {
        QByteArray data = pick(m_samples);
        const int steps = 1 + int(below(4));
        for (int i = 0; i < steps; ++i) mutate(data);
        return data;
    }

private:
    quint64 below(quint64 n) { return n == 0 ? 0 : m_random() % n; }
    const QByteArray& pick(const QList<QByteArray>& list) { return list[qsizetype(below(quint64(list.size())))]; }
    qsizetype position(const QByteArray& data) { return qsizetype(below(quint64(data.size()) + 1)); }

    void mutate(QByteArray& data)
    {
        static const char interesting[] = {'\0', '\x7f', '\x80', '\xff', '\'', '(', ')', ' ', '%', '$'};
        switch (below(6)) {
        case 0:
            if (!data.isEmpty()) data[position(data) % data.size()] = char(below(256));
            break;
        case 1: data.insert(position(data), pick(m_dictionary)); break;
        case 2: {
            const qsizetype from = position(data);
            data.remove(from, qsizetype(below(8)));
            break;
        }
        case 3: {
            const qsizetype from = position(data);
            const QByteArray range = data.mid(from, qsizetype(below(16)));
            data.insert(position(data), range.repeated(1 + int(below(3))));
            break;
        }
        case 4: data.insert(position(data), interesting[below(sizeof interesting)]); break;
        default: {
            const QByteArray& other = pick(m_samples);
            data = data.left(position(data)) + other.mid(qsizetype(below(quint64(other.size()) + 1)));
            break;
        }
        }
    }

    QList<QByteArray> m_samples;
    QList<QByteArray> m_dictionary;
    std::mt19937_64 m_random;
};

}  // namespace fuzz
