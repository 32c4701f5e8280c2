// The page sanitizer (platform/pagehtml.h): gumbo's tree walked without recursion, since a page
// may nest tens of thousands of elements, and written out again as the whitelist allows.
#include "platform/pagehtml.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include <gumbo.h>

namespace Platform {

namespace {

    // Gumbo's memory, taken in large blocks and given back all at once: gumbo frees its tree
    // recursively, which a deep page turns into a stack overflow, and it has no way to be stopped
    // midway. The arena is that way: when the parse must end, the allocation gumbo asks for jumps
    // back to the parse's start instead of returning, and the arena frees what gumbo held.
    class Arena
    {
    public:
        // The arena keeps a reference to stop, so the PageStop must outlive it. maxBytes caps the
        // bytes taken from malloc over all blocks, headers and unused tails included.
        Arena(const PageStop &stop, std::size_t maxBytes)
            : m_stop(stop)
            , m_maxBytes(maxBytes)
        { }
        // Frees the chain of blocks from the newest back through each block's previous link.
        // Gumbo's memory is returned only here, so the parse output must not be used once the
        // arena is gone.
        ~Arena()
        {
            while (m_blocks) {
                Block *previous = m_blocks->previous;
                std::free(m_blocks);
                m_blocks = previous;
            }
        }
        Arena(const Arena &) = delete;
        Arena &operator=(const Arena &) = delete;

        // Called by gumbo in the middle of its own frames: nothing here has a destructor to skip.
        static void *allocate(void *self, std::size_t size)
        {
            // self is the userdata that parse sets, so this cast recovers the arena gumbo was
            // given.
            auto *arena = static_cast<Arena *>(self);
            // The abandon flag is read on every allocation, so once it is raised the parse ends at
            // gumbo's next request for memory.
            if (arena->m_stop.abandoned && arena->m_stop.abandoned->load(std::memory_order_relaxed))
                arena->stop(SanitizedPage::Outcome::Abandoned);
            // The clock is read only on every 64th allocation, which keeps its cost off most
            // calls. Once the deadline has passed, the parse ends as TooComplex.
            if (++arena->m_calls % 64 == 0
                && std::chrono::steady_clock::now() >= arena->m_stop.deadline)
                arena->stop(SanitizedPage::Outcome::TooComplex);
            // Reaching the byte cap, or a failed malloc, also ends the parse as TooComplex, so
            // gumbo is never handed a null pointer.
            void *memory = arena->take(size);
            if (!memory)
                arena->stop(SanitizedPage::Outcome::TooComplex);
            return memory;
        }
        // Gumbo's frees do nothing. Memory it gives back during the parse still counts against the
        // cap and is returned only in the destructor.
        static void release(void *, void *) { }

        // Filled by setjmp in parse before gumbo starts. stop() jumps here, so allocate may only
        // run inside that call to gumbo.
        std::jmp_buf stopped;
        // Stays Read unless stop() records why the parse was cut short.
        SanitizedPage::Outcome outcome = SanitizedPage::Outcome::Read;

    private:
        // Header at the start of each malloc'd block. Blocks are linked from the newest back
        // through previous, and used counts bytes from the block's start, header included.
        struct Block
        {
            Block *previous;
            std::size_t size;
            std::size_t used;
        };
        static constexpr std::size_t alignment = alignof(std::max_align_t);
        // Block's size rounded up to the alignment, so the first allocation in a block is aligned.
        // For example, a 24-byte Block with 16-byte alignment gives a 32-byte header.
        static constexpr std::size_t header =
            (sizeof(Block) + alignment - 1) / alignment * alignment;
        // Blocks are 1 MiB unless one request needs more, in which case that request gets a block
        // sized just for it.
        static constexpr std::size_t blockBytes = 1024 * 1024;

        // Records the outcome and longjmps out of gumbo's frames, back into parse; nothing after
        // this call runs.
        [[noreturn]] void stop(SanitizedPage::Outcome why)
        {
            outcome = why;
            std::longjmp(stopped, 1);
        }
        void *take(std::size_t size)
        {
            // Each request is rounded up to a multiple of the alignment, with zero counted as one,
            // so every address handed out stays aligned. With 16-byte alignment, a request of 10
            // takes 16 bytes and a request of 0 takes 16.
            size = (std::max<std::size_t>(size, 1) + alignment - 1) / alignment * alignment;
            // When the newest block lacks room a new one is started. The old block's unused tail
            // is never used again.
            if (!m_blocks || m_blocks->size - m_blocks->used < size) {
                const std::size_t bytes = std::max(blockBytes, header + size);
                // The cap counts whole blocks, so each new 1 MiB block adds 1 MiB to m_taken
                // however little of it gets used.
                if (m_taken + bytes > m_maxBytes)
                    return nullptr;
                auto *block = static_cast<Block *>(std::malloc(bytes));
                if (!block)
                    return nullptr;
                *block = { m_blocks, bytes, header };
                m_blocks = block;
                m_taken += bytes;
            }
            // used already covers the header, so a block's first allocation sits right after it.
            char *memory = reinterpret_cast<char *>(m_blocks) + m_blocks->used;
            m_blocks->used += size;
            return memory;
        }

        const PageStop &m_stop;
        std::size_t m_maxBytes;
        // Total bytes malloc'd so far, checked against m_maxBytes.
        std::size_t m_taken = 0;
        // Allocations so far, used only to space out the deadline checks.
        std::size_t m_calls = 0;
        // Newest block; it is the only one that still gives out memory.
        Block *m_blocks = nullptr;
    };

    // Kept apart so that nothing of the caller's lives between setjmp and a jump back to it.
    GumboOutput *parse(Arena &arena, const QByteArray &utf8)
    {
        // Gumbo's defaults, with every allocation and free routed through the arena via userdata.
        GumboOptions options = kGumboDefaultOptions;
        options.allocator = &Arena::allocate;
        options.deallocator = &Arena::release;
        options.userdata = &arena;
        // Each error recorded keeps a copy of the open elements: a deep page would need gigabytes.
        options.max_errors = 0;
        // setjmp gives 0 when it is first called here. A later stop() lands back here with 1, and
        // the half-built tree is left for the arena's destructor.
        if (setjmp(arena.stopped) != 0)
            return nullptr;
        // The output and its whole tree live in the arena's blocks.
        return gumbo_parse_with_options(
            &options, utf8.constData(), static_cast<std::size_t>(utf8.size()));
    }

    // What the view is handed: these tags and nothing else.
    enum class Tag { P, H1, H2, H3, H4, H5, H6, Div, Ul, Ol, Li, Table, Tr, Td, Th, B, I, A, Font };

    // Looks the name up by the enum's value, so this array must stay in Tag's order.
    QLatin1String name(Tag tag)
    {
        static const char *const names[] = { "p", "h1", "h2", "h3", "h4", "h5", "h6", "div", "ul",
            "ol", "li", "table", "tr", "td", "th", "b", "i", "a", "font" };
        return QLatin1String(names[static_cast<int>(tag)]);
    }

    // Inline tags leave the paragraph's running count and line state as they are. Opening or
    // closing any other tag starts a fresh block.
    bool isInline(Tag tag)
    {
        return tag == Tag::B || tag == Tag::I || tag == Tag::A || tag == Tag::Font;
    }

    // Where an element stands: in the page's flow, among a shown table's rows, or in a row.
    enum class Context { Flow, TableBody, Row };

    // A dropped element is skipped together with everything inside it, in any context, before any
    // other check.
    bool isDropped(GumboTag tag)
    {
        switch (tag) {
        case GUMBO_TAG_HEAD:
        case GUMBO_TAG_TITLE:
        case GUMBO_TAG_BASE:
        case GUMBO_TAG_LINK:
        case GUMBO_TAG_META:
        case GUMBO_TAG_STYLE:
        case GUMBO_TAG_SCRIPT:
        case GUMBO_TAG_NOSCRIPT:
        case GUMBO_TAG_TEMPLATE:
        case GUMBO_TAG_IFRAME:
        case GUMBO_TAG_EMBED:
        case GUMBO_TAG_OBJECT:
        case GUMBO_TAG_PARAM:
        case GUMBO_TAG_VIDEO:
        case GUMBO_TAG_AUDIO:
        case GUMBO_TAG_SOURCE:
        case GUMBO_TAG_TRACK:
        case GUMBO_TAG_CANVAS:
        case GUMBO_TAG_MAP:
        case GUMBO_TAG_AREA:
        case GUMBO_TAG_MATH:
        case GUMBO_TAG_SVG:
        case GUMBO_TAG_COLGROUP:
        case GUMBO_TAG_COL:
        case GUMBO_TAG_INPUT:
        case GUMBO_TAG_SELECT:
        case GUMBO_TAG_DATALIST:
        case GUMBO_TAG_OPTGROUP:
        case GUMBO_TAG_OPTION:
        case GUMBO_TAG_TEXTAREA:
        case GUMBO_TAG_KEYGEN:
        case GUMBO_TAG_APPLET:
        case GUMBO_TAG_BGSOUND:
        case GUMBO_TAG_FRAME:
        case GUMBO_TAG_FRAMESET:
        case GUMBO_TAG_NOFRAMES:
        case GUMBO_TAG_NOEMBED:
        case GUMBO_TAG_ISINDEX:
        case GUMBO_TAG_RP:
            return true;
        default:
            return false;
        }
    }

    // Elements that stand as blocks of their own: shown as a <div>, or as a line of their own
    // when left out.
    bool isBlock(GumboTag tag)
    {
        switch (tag) {
        case GUMBO_TAG_ARTICLE:
        case GUMBO_TAG_SECTION:
        case GUMBO_TAG_NAV:
        case GUMBO_TAG_ASIDE:
        case GUMBO_TAG_HGROUP:
        case GUMBO_TAG_HEADER:
        case GUMBO_TAG_FOOTER:
        case GUMBO_TAG_ADDRESS:
        case GUMBO_TAG_PRE:
        case GUMBO_TAG_BLOCKQUOTE:
        case GUMBO_TAG_DL:
        case GUMBO_TAG_DT:
        case GUMBO_TAG_DD:
        case GUMBO_TAG_FIGURE:
        case GUMBO_TAG_FIGCAPTION:
        case GUMBO_TAG_MAIN:
        case GUMBO_TAG_DIV:
        case GUMBO_TAG_FORM:
        case GUMBO_TAG_FIELDSET:
        case GUMBO_TAG_LEGEND:
        case GUMBO_TAG_DETAILS:
        case GUMBO_TAG_SUMMARY:
        case GUMBO_TAG_MENU:
        case GUMBO_TAG_DIR:
        case GUMBO_TAG_CENTER:
        case GUMBO_TAG_LISTING:
        case GUMBO_TAG_XMP:
        case GUMBO_TAG_PLAINTEXT:
        case GUMBO_TAG_MARQUEE:
        case GUMBO_TAG_MULTICOL:
            return true;
        default:
            return false;
        }
    }

    // Null when the attribute is absent. An attribute that is present but has no value still gives
    // a non-null pointer.
    const char *attribute(const GumboNode *node, const char *name)
    {
        const GumboAttribute *found = gumbo_get_attribute(&node->v.element.attributes, name);
        return found ? found->value : nullptr;
    }

    // A whole number within [low, high], written with digits only.
    std::optional<int> number(const char *value, int low, int high)
    {
        if (!value)
            return std::nullopt;
        const QByteArray text = QByteArray(value).trimmed();
        // Six digits at most, so toInt cannot overflow an int. Signs, inner spaces and units fail:
        // "007" gives 7, while "-1" and "12px" give nothing.
        if (text.isEmpty() || text.size() > 6
            || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        const int parsed = text.toInt();
        // A value out of range is rejected rather than clamped, so a border of "9" against a high
        // of 8 gives nothing.
        if (parsed < low || parsed > high)
            return std::nullopt;
        return parsed;
    }

    // A colour as #rgb, #rrggbb or one of a few names, written back as #rrggbb.
    QString colour(const char *value)
    {
        if (!value)
            return {};
        static const std::pair<const char *, const char *> named[] = { { "black", "#000000" },
            { "white", "#ffffff" }, { "gray", "#808080" }, { "grey", "#808080" },
            { "silver", "#c0c0c0" }, { "red", "#ff0000" }, { "maroon", "#800000" },
            { "orange", "#ffa500" }, { "yellow", "#ffff00" }, { "olive", "#808000" },
            { "green", "#008000" }, { "lime", "#00ff00" }, { "teal", "#008080" },
            { "aqua", "#00ffff" }, { "blue", "#0000ff" }, { "navy", "#000080" },
            { "purple", "#800080" }, { "fuchsia", "#ff00ff" } };
        // Names are matched after trimming and lower-casing, so " Navy " gives "#000080".
        const QByteArray text = QByteArray(value).trimmed().toLower();
        for (const auto &[name, hex] : named) {
            if (text == name)
                return QString::fromLatin1(hex);
        }
        const auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
        // The text is already lower-cased, so upper-case hex digits match too. A bare "#" passes
        // this test but fails both length checks below.
        if (!text.startsWith('#') || !std::all_of(text.begin() + 1, text.end(), isHex))
            return {};
        if (text.size() == 7)
            return QString::fromLatin1(text);
        // The three-digit form doubles each digit: "#Ab3" is lowered to "#ab3" and written as
        // "#aabb33". Any other length, such as "#abcd", gives an empty string.
        if (text.size() == 4) {
            QString wide = QStringLiteral("#");
            for (qsizetype i = 1; i < 4; ++i)
                wide += QString(2, QLatin1Char(text[i]));
            return wide;
        }
        return {};
    }

    // Replaces the four characters that would start markup or end a double-quoted value. It is
    // used for text and for attribute values, and every attribute here is written in double
    // quotes.
    QString escaped(const QString &text)
    {
        QString out;
        out.reserve(text.size());
        for (const QChar c : text) {
            switch (c.unicode()) {
            case '&':
                out += QLatin1String("&amp;");
                break;
            case '<':
                out += QLatin1String("&lt;");
                break;
            case '>':
                out += QLatin1String("&gt;");
                break;
            case '"':
                out += QLatin1String("&quot;");
                break;
            default:
                out += c;
            }
        }
        return out;
    }

    class Sanitizer
    {
    public:
        Sanitizer(const QUrl &base, const PageStop &stop)
            : m_base(base)
            , m_stop(stop)
        { }

        // Walks the tree with a stack of steps of its own; false when abandoned midway.
        bool write(const GumboNode *root)
        {
            // The root step's tag is never read; Visit steps use only their node and context.
            m_steps.push_back({ Step::Visit, root, Context::Flow, Tag::Div });
            std::size_t done = 0;
            // A full output ends the walk early, and the steps still waiting are dropped.
            while (!m_steps.empty() && !m_full) {
                // The abandon flag is checked every 4096 steps. An abandoned walk returns without
                // closing its tags, since the caller discards its output.
                if (++done % 4096 == 0 && m_stop.abandoned
                    && m_stop.abandoned->load(std::memory_order_relaxed))
                    return false;
                // Steps come off the end, last pushed first, so each list of children is pushed in
                // reverse to come out in document order.
                const Step step = m_steps.back();
                m_steps.pop_back();
                switch (step.kind) {
                case Step::Visit:
                    visit(step.node, step.context);
                    break;
                case Step::Open:
                    open(step.tag, step.node);
                    break;
                case Step::Close:
                    close();
                    break;
                case Step::EndLine:
                    endLine();
                    break;
                }
            }
            // Only a walk cut short by a full output leaves elements open here, and closing them
            // keeps the tags balanced.
            while (!m_open.empty())
                close();
            return true;
        }
        QString html() const { return m_out; }

    private:
        // Visit reads node and context. Open reads tag and the node's attributes, and Close reads
        // tag; EndLine reads neither.
        struct Step
        {
            enum Kind { Visit, Open, Close, EndLine } kind;
            const GumboNode *node;
            Context context;
            Tag tag;
        };

        void visit(const GumboNode *node, Context context)
        {
            switch (node->type) {
            case GUMBO_NODE_DOCUMENT:
                children(node, context);
                return;
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_WHITESPACE:
                // Text in a table body or row outside any cell is dropped, and so is the
                // whitespace between rows.
                if (context == Context::Flow)
                    text(QString::fromUtf8(node->v.text.text));
                return;
            case GUMBO_NODE_ELEMENT:
                element(node, context);
                return;
            default:
                return; // comments, CDATA of foreign content, templates
            }
        }

        void element(const GumboNode *node, Context context)
        {
            const GumboTag tag = node->v.element.tag;
            // Elements outside the HTML namespace, such as the content of svg or math, are skipped
            // along with everything they hold.
            if (node->v.element.tag_namespace != GUMBO_NAMESPACE_HTML || isDropped(tag))
                return;
            // Inside a shown table only row groups and rows count. A row group adds no tag, and
            // its children stay in TableBody context.
            if (context == Context::TableBody) {
                if (tag == GUMBO_TAG_TBODY || tag == GUMBO_TAG_THEAD || tag == GUMBO_TAG_TFOOT)
                    children(node, Context::TableBody);
                else if (tag == GUMBO_TAG_TR)
                    push(Tag::Tr, node, Context::Row);
                return; // anything else in a table is no cell's
            }
            if (context == Context::Row) {
                // A row keeps only its cells, and a cell's content is back in Flow context.
                if (tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH)
                    push(tag == GUMBO_TAG_TD ? Tag::Td : Tag::Th, node, Context::Flow);
                return;
            }
            switch (tag) {
            // In flow these wrappers add no tag; their children are walked in their place.
            case GUMBO_TAG_HTML:
            case GUMBO_TAG_BODY:
            case GUMBO_TAG_TR: // of a flattened table: its cells are paragraphs
            case GUMBO_TAG_TBODY:
            case GUMBO_TAG_THEAD:
            case GUMBO_TAG_TFOOT:
                children(node, Context::Flow);
                return;
            case GUMBO_TAG_P:
                block(Tag::P, node);
                return;
            case GUMBO_TAG_H1:
            case GUMBO_TAG_H2:
            case GUMBO_TAG_H3:
            case GUMBO_TAG_H4:
            case GUMBO_TAG_H5:
            case GUMBO_TAG_H6:
                // The offset from GUMBO_TAG_H1 picks the level: GUMBO_TAG_H3 gives Tag::H1 + 2,
                // which is Tag::H3. This relies on both enums listing H1 to H6 in a row.
                block(static_cast<Tag>(static_cast<int>(Tag::H1) + (tag - GUMBO_TAG_H1)), node);
                return;
            case GUMBO_TAG_UL:
            case GUMBO_TAG_OL:
                block(tag == GUMBO_TAG_UL ? Tag::Ul : Tag::Ol, node);
                return;
            case GUMBO_TAG_LI:
                // An li becomes a list item only while a shown ul or ol is open and the page-wide
                // item cap is not yet reached; otherwise it becomes a div. A list's Open step runs
                // before its children are visited, so m_lists already counts that list.
                if (m_lists > 0 && m_listItems < PageCaps::listItems) {
                    ++m_listItems;
                    block(Tag::Li, node);
                } else {
                    block(Tag::Div, node);
                }
                return;
            case GUMBO_TAG_TABLE:
                table(node);
                return;
            // Cells and captions met in flow belong to a flattened table or to stray markup, and
            // each becomes a div.
            case GUMBO_TAG_TD:
            case GUMBO_TAG_TH:
            case GUMBO_TAG_CAPTION:
                block(Tag::Div, node);
                return;
            case GUMBO_TAG_B:
            case GUMBO_TAG_STRONG:
                inlineTag(Tag::B, node);
                return;
            case GUMBO_TAG_I:
            case GUMBO_TAG_EM:
                inlineTag(Tag::I, node);
                return;
            case GUMBO_TAG_A:
                // An anchor keeps its tag only with a usable link or a name. Otherwise its text is
                // kept without it.
                if (!linkAddress(node).isEmpty() || attribute(node, "name"))
                    inlineTag(Tag::A, node);
                else
                    children(node, Context::Flow);
                return;
            case GUMBO_TAG_FONT:
                // A font without a colour that parses adds nothing, so only its content is kept.
                if (!colour(attribute(node, "color")).isEmpty())
                    inlineTag(Tag::Font, node);
                else
                    children(node, Context::Flow);
                return;
            case GUMBO_TAG_BR:
                lineBreak();
                return;
            case GUMBO_TAG_IMG:
            case GUMBO_TAG_IMAGE:
                image(node);
                return;
            case GUMBO_TAG_HR:
                // A rule only asks for the next content to start a new line.
                endLine();
                return;
            default:
                if (isBlock(tag))
                    block(Tag::Div, node);
                else
                    children(node, Context::Flow); // an inline element left out: its text stays
                return;
            }
        }

        void children(const GumboNode *node, Context context)
        {
            // A document node keeps its children in v.document and an element in v.element. They
            // are pushed last to first so that they are visited in order.
            const GumboVector &list = node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children
                                                                        : node->v.element.children;
            for (unsigned i = list.length; i-- > 0;)
                m_steps.push_back(
                    { Step::Visit, static_cast<const GumboNode *>(list.data[i]), context, {} });
        }

        bool roomFor(int elements) const
        {
            // elements counts the tags that are about to open together: 1 for a block or inline
            // tag, and 3 for a table with a row and a cell.
            return static_cast<int>(m_open.size()) + elements <= PageCaps::elementDepth;
        }

        // The element with its tag when the depth allows, or else its content alone.
        void push(Tag tag, const GumboNode *node, Context inside)
        {
            // Close is pushed first and Open last, so Open runs first and the tag is in m_open
            // before its children are visited, which keeps their roomFor checks accurate. Row and
            // cell tags come here without a check of their own, since the table's roomFor(3)
            // already made room for them.
            m_steps.push_back({ Step::Close, node, inside, tag });
            children(node, inside);
            m_steps.push_back({ Step::Open, node, inside, tag });
        }
        void block(Tag tag, const GumboNode *node)
        {
            if (roomFor(1)) {
                push(tag, node, Context::Flow);
            } else {
                // Too deep for a tag: the content is set off by line breaks before and after, in
                // place of a div.
                endLine();
                m_steps.push_back({ Step::EndLine, node, Context::Flow, tag });
                children(node, Context::Flow);
            }
        }
        void inlineTag(Tag tag, const GumboNode *node)
        {
            if (roomFor(1))
                push(tag, node, Context::Flow);
            else
                children(node, Context::Flow);
        }

        // A table is shown as one while it lies within the caps, captions first, as paragraphs;
        // otherwise its cells become paragraphs.
        void table(const GumboNode *node)
        {
            // A table keeps its tags only while fewer than tableDepth shown tables are open, there
            // is room for table, row and cell, and, for an outermost table, its whole content fits
            // what is left of the page's table budget. Tables nested in a shown table are counted
            // with it.
            if (m_tables >= PageCaps::tableDepth || !roomFor(3)
                || (m_tables == 0 && !reserveTable(node))) {
                children(node, Context::Flow);
                return;
            }
            // Same Close, content, Open order as push. The captions are pushed after Open, so they
            // are visited before the table opens and are written outside it, in Flow context.
            m_steps.push_back({ Step::Close, node, Context::TableBody, Tag::Table });
            const GumboVector &list = node->v.element.children;
            for (unsigned i = list.length; i-- > 0;) {
                const auto *child = static_cast<const GumboNode *>(list.data[i]);
                if (!isCaption(child))
                    m_steps.push_back({ Step::Visit, child, Context::TableBody, {} });
            }
            m_steps.push_back({ Step::Open, node, Context::TableBody, Tag::Table });
            for (unsigned i = list.length; i-- > 0;) {
                const auto *child = static_cast<const GumboNode *>(list.data[i]);
                if (isCaption(child))
                    m_steps.push_back({ Step::Visit, child, Context::Flow, {} });
            }
        }
        static bool isCaption(const GumboNode *node)
        {
            return node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == GUMBO_TAG_CAPTION;
        }

        // Counts the cells and the text of an outermost table, nested tables included, against
        // what the page's tables have left; the count stops as soon as it is over.
        bool reserveTable(const GumboNode *table)
        {
            // What the page's earlier shown tables have left of the page-wide cell and text caps.
            const int cellsLeft = PageCaps::tableCells - m_tableCells;
            const qsizetype textLeft = PageCaps::tableText - m_tableText;
            int cells = 0;
            qsizetype characters = 0;
            int nodes = 0;
            std::vector<const GumboNode *> pending { table };
            while (!pending.empty()) {
                const GumboNode *node = pending.back();
                pending.pop_back();
                // Giving up after nodeLimit nodes keeps the count bounded on huge tables, and such
                // a table is flattened.
                if (++nodes > nodeLimit)
                    return false;
                if (node->type == GUMBO_NODE_TEXT) {
                    // strlen counts UTF-8 bytes, so non-ASCII text uses more of the budget than
                    // its number of characters. Whitespace nodes are not counted.
                    characters += static_cast<qsizetype>(std::strlen(node->v.text.text));
                    if (characters > textLeft)
                        return false;
                } else if (node->type == GUMBO_NODE_ELEMENT) {
                    const GumboTag tag = node->v.element.tag;
                    if ((tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH) && ++cells > cellsLeft)
                        return false;
                    const GumboVector &list = node->v.element.children;
                    for (unsigned i = 0; i < list.length; ++i)
                        pending.push_back(static_cast<const GumboNode *>(list.data[i]));
                }
            }
            // Only a table that fits uses up the budget. A rejected table leaves the counts as
            // they were and is flattened.
            m_tableCells += cells;
            m_tableText += characters;
            return true;
        }
        // Beyond this many nodes a table is flattened without counting further.
        static constexpr int nodeLimit = 16 * PageCaps::tableCells;

        void open(Tag tag, const GumboNode *node)
        {
            QString attributes;
            switch (tag) {
            case Tag::A: {
                const QString address = linkAddress(node);
                if (!address.isEmpty())
                    attributes += QStringLiteral(" href=\"%1\"").arg(escaped(address));
                if (const char *anchor = attribute(node, "name"))
                    attributes += QStringLiteral(" name=\"%1\"").arg(escaped(cut(anchor, 200)));
                break;
            }
            case Tag::Font:
                // element() picks Tag::Font only when this colour parses, so the value here is
                // never empty.
                attributes = QStringLiteral(" color=\"%1\"").arg(colour(attribute(node, "color")));
                break;
            case Tag::Table:
                attributes = tableAttributes(node);
                break;
            case Tag::Td:
            case Tag::Th:
                if (const QString background = colour(attribute(node, "bgcolor"));
                    !background.isEmpty())
                    attributes = QStringLiteral(" bgcolor=\"%1\"").arg(background);
                break;
            default:
                break;
            }
            const QString tagText = QStringLiteral("<%1%2>").arg(name(tag), attributes);
            // When the output is full the tag is neither written nor recorded. m_full then ends
            // the walk before the matching Close step can run, so close() never pops a tag that
            // was not opened.
            if (!append(tagText))
                return;
            m_open.push_back(tag);
            // These counts follow what is open in the output, so a list or table that fell back to
            // plain content adds nothing to them.
            if (tag == Tag::Table)
                ++m_tables;
            if (tag == Tag::Ul || tag == Tag::Ol)
                ++m_lists;
            if (!isInline(tag))
                newBlock();
        }
        void close()
        {
            // A Close step runs only after its own Open has pushed this tag, so back() is the
            // matching element.
            const Tag tag = m_open.back();
            m_open.pop_back();
            m_out += QStringLiteral("</%1>").arg(name(tag)); // room was kept for every closing tag
            if (tag == Tag::Table)
                --m_tables;
            if (tag == Tag::Ul || tag == Tag::Ol)
                --m_lists;
            if (!isInline(tag))
                newBlock();
        }

        QString tableAttributes(const GumboNode *node) const
        {
            QString attributes;
            // Each number is kept only within its range and written back as plain digits.
            if (const auto border = number(attribute(node, "border"), 0, 8))
                attributes += QStringLiteral(" border=\"%1\"").arg(*border);
            if (const auto padding = number(attribute(node, "cellpadding"), 0, 16))
                attributes += QStringLiteral(" cellpadding=\"%1\"").arg(*padding);
            if (const auto spacing = number(attribute(node, "cellspacing"), 0, 16))
                attributes += QStringLiteral(" cellspacing=\"%1\"").arg(*spacing);
            if (const QString background = colour(attribute(node, "bgcolor"));
                !background.isEmpty())
                attributes += QStringLiteral(" bgcolor=\"%1\"").arg(background);
            if (const char *width = attribute(node, "width")) {
                const QByteArray text = QByteArray(width).trimmed();
                // A width is either a percentage from 1 to 100 or pixels up to maxImageSide: " 50%
                // " gives width="50%", "120" gives width="120", and "0" or "150%" give nothing.
                if (text.endsWith('%')) {
                    if (const auto percent = number(text.chopped(1).constData(), 1, 100))
                        attributes += QStringLiteral(" width=\"%1%\"").arg(*percent);
                } else if (const auto pixels = number(width, 1, maxImageSide)) {
                    attributes += QStringLiteral(" width=\"%1\"").arg(*pixels);
                }
            }
            return attributes;
        }

        // A link's address, resolved against the page: https, http or mailto only.
        QString linkAddress(const GumboNode *node) const
        {
            const char *href = attribute(node, "href");
            if (!href)
                return {};
            // A relative href is resolved against the page's address. Any scheme other than the
            // three listed, and anything QUrl finds invalid, gives an empty string.
            const QUrl address = m_base.resolved(QUrl(QString::fromUtf8(href).trimmed()));
            const QString scheme = address.scheme().toLower();
            if (!address.isValid()
                || (scheme != QStringLiteral("https") && scheme != QStringLiteral("http")
                    && scheme != QStringLiteral("mailto")))
                return {};
            // The fully encoded form is written, then escaped for the attribute.
            return address.toString(QUrl::FullyEncoded);
        }

        void image(const GumboNode *node)
        {
            const char *source = attribute(node, "src");
            // Images beyond the page's cap, or without a src, are left out with nothing in their
            // place.
            if (!source || m_images >= PageCaps::images)
                return;
            const QUrl address = m_base.resolved(QUrl(QString::fromUtf8(source).trimmed()));
            const QString scheme = address.scheme().toLower();
            // An image needs an http or https address with a host; mailto is allowed for links
            // only.
            if (!address.isValid() || address.host().isEmpty()
                || (scheme != QStringLiteral("https") && scheme != QStringLiteral("http")))
                return;
            QString tagText = QStringLiteral("<img src=\"%1\"")
                                  .arg(escaped(address.toString(QUrl::FullyEncoded)));
            if (const char *alternative = attribute(node, "alt"))
                tagText += QStringLiteral(" alt=\"%1\"").arg(escaped(cut(alternative, 200)));
            if (const auto width = number(attribute(node, "width"), 1, maxImageSide))
                tagText += QStringLiteral(" width=\"%1\"").arg(*width);
            if (const auto height = number(attribute(node, "height"), 1, maxImageSide))
                tagText += QStringLiteral(" height=\"%1\"").arg(*height);
            tagText += QLatin1Char('>');
            // A queued break is written first, so the image starts its own line.
            if (m_breakPending)
                lineBreak();
            // Only an image that was written counts toward the cap and ends the line start.
            if (append(tagText)) {
                ++m_images;
                m_atLineStart = false;
            }
        }
        static constexpr int maxImageSide = 4000;

        static QString cut(const char *value, qsizetype length)
        {
            // left counts UTF-16 units, not characters.
            return QString::fromUtf8(value).left(length);
        }

        // Text goes out as text; a paragraph keeps at most its cap.
        void text(const QString &content)
        {
            // What the current block still allows, in UTF-16 units, with each line break counted
            // as one.
            qsizetype left = PageCaps::paragraphText - m_paragraphText;
            if (left <= 0)
                return;
            QString kept = content;
            if (kept.size() > left) {
                // When the last unit kept would be a high surrogate it is dropped as well, so a
                // surrogate pair is never split. For example, with 5 units left, "abcdefg" is
                // written as "abcde…" and the block is marked full, so later text is dropped until
                // newBlock.
                if (kept.at(left - 1).isHighSurrogate())
                    --left;
                kept = kept.left(left) + QStringLiteral("…");
                m_paragraphText = PageCaps::paragraphText;
            } else {
                m_paragraphText += kept.size();
            }
            // Whitespace-only text neither writes a queued break nor ends the line start.
            const bool visible = !kept.trimmed().isEmpty();
            if (visible && m_breakPending)
                lineBreak();
            if (append(escaped(kept)) && visible)
                m_atLineStart = false;
        }
        // A line break counts as a character of its paragraph.
        void lineBreak()
        {
            // Once a block's text is full, breaks are dropped as well.
            if (m_paragraphText >= PageCaps::paragraphText)
                return;
            if (append(QStringLiteral("<br>"))) {
                ++m_paragraphText;
                m_atLineStart = true;
                m_breakPending = false;
            }
        }
        // What a block left out as too deep does at its start and end: what follows starts a
        // line of its own, unless a block starts anyway.
        void endLine()
        {
            // At a line start a break would only add an empty line, so none is queued.
            if (!m_atLineStart)
                m_breakPending = true;
        }
        void newBlock()
        {
            // Each new block starts with its own text budget and no queued break.
            m_paragraphText = 0;
            m_atLineStart = true;
            m_breakPending = false;
        }

        // Room is kept for the closing tags of every element that may be open.
        bool append(const QString &piece)
        {
            // Eight characters hold the longest closing tag, "</table>", so elementDepth of them
            // covers every element that can be open.
            constexpr qsizetype closingRoom = PageCaps::elementDepth * 8;
            // Once one piece fails to fit, m_full is set and the walk stops, so no later and
            // smaller piece is added after the gap.
            if (m_out.size() + piece.size() > PageCaps::html - closingRoom) {
                m_full = true;
                return false;
            }
            m_out += piece;
            return true;
        }

        QUrl m_base;
        const PageStop &m_stop;
        QString m_out;
        std::vector<Step> m_steps;
        std::vector<Tag> m_open;
        // Shown tables currently open; checked against tableDepth.
        int m_tables = 0;
        // Shown lists currently open; an li becomes a list item only while this is above zero.
        int m_lists = 0;
        // Cells and text reserved so far by the page's shown outermost tables.
        int m_tableCells = 0;
        qsizetype m_tableText = 0;
        // List items shown on the whole page, against PageCaps::listItems.
        int m_listItems = 0;
        int m_images = 0;
        // Text units and line breaks written into the current block.
        qsizetype m_paragraphText = 0;
        // True right after a block boundary or a line break, when a queued break would only add an
        // empty line.
        bool m_atLineStart = true;
        // Set by endLine and written as a <br> just before the next visible text or image.
        bool m_breakPending = false;
        bool m_full = false;
    };

} // namespace

SanitizedPage sanitizePage(const QByteArray &utf8, const QUrl &base, const PageStop &stop)
{
    // Gumbo's memory is capped at 64 bytes per input byte plus 16 MiB. For example, a
    // 1,000,000-byte page allows 64,000,000 + 16,777,216 bytes.
    Arena arena(stop, 64 * static_cast<std::size_t>(utf8.size()) + 16 * 1024 * 1024);
    const GumboOutput *output = parse(arena, utf8);
    // A null output means the parse was stopped, and arena.outcome says why.
    if (!output)
        return { arena.outcome, {} };
    Sanitizer sanitizer(base, stop);
    // The tree still lives in the arena, which stays alive until this function returns.
    if (!sanitizer.write(output->document))
        return { SanitizedPage::Outcome::Abandoned, {} };
    return { SanitizedPage::Outcome::Read, sanitizer.html() };
}

} // namespace Platform
