#include "xml/Attribute.h"

#include "xml/impl/XMLText.h"

namespace XMLImpl {

class TAttributeImpl {
public:
    TAttributeImpl(XML::TAttribute* Attribute, const XML::TAttributeValue& Value)
        : MAttribute(Attribute), MValue(Value)
    {
    }

    XML::TAttributeValue GetValue() const { return MValue; }
    void SetValue(const XML::TAttributeValue& Value) { MValue = Value; }

    void Write(std::ostream& Stream, const std::string& Indent, bool Compact) const
    {
        const std::string name = MAttribute->GetName();
        if (!IsWritableName(name))
            InvalidOutput("Invalid attribute name '" + name + "'", "TAttribute::Write");
        if (!Compact)
            Stream << Indent;
        Stream << name << "=\"" << EscapeAttributeValue(MValue) << '"';
    }

private:
    XML::TAttribute* MAttribute;
    XML::TAttributeValue MValue;
};

} // namespace XMLImpl

namespace XML {

TAttribute::TAttribute(const TName& Name, const TAttributeValue& Value)
    : TNamedNode(Name), MImpl(std::make_unique<XMLImpl::TAttributeImpl>(this, Value))
{
}

TAttribute::~TAttribute() = default;

TAttributeValue TAttribute::GetValue() const { return MImpl->GetValue(); }

void TAttribute::SetValue(const TAttributeValue& Value) { MImpl->SetValue(Value); }

void TAttribute::Write(std::ostream& Stream, const std::string& Indent, bool Compact, bool) const
{
    MImpl->Write(Stream, Indent, Compact);
}

} // namespace XML
