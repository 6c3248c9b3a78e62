// Adaptors that turn the system's records into SOAP request objects for the
// length of one service operation. An adaptor converts its record once, on
// demand, and owns what it made; a holder turns a list of records into the
// array a message field wants and owns the adaptors. Nothing here belongs to
// the gSOAP context, so the context's clean-up never touches it.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

class dtpAttribID;

template <class Dtp, class Soap>
class SoapDataAdaptor {
public:
    explicit SoapDataAdaptor(const Dtp* source) : fSource(source) {}
    virtual ~SoapDataAdaptor() { delete fSoapObject; }
    SoapDataAdaptor(const SoapDataAdaptor&) = delete;
    SoapDataAdaptor& operator=(const SoapDataAdaptor&) = delete;

    // Creates and fills fSoapObject; callers only call it while that is null.
    virtual void convert() = 0;
    // The converted object, converting on first use.
    Soap* soapObject()
    {
        if (!fSoapObject)
            convert();
        return fSoapObject;
    }

    const Dtp* fSource;
    Soap* fSoapObject = nullptr;
};

// Shared by both holder kinds: the adaptors, made in container order and
// deleted last to first.
template <class Dtp, class Soap>
class SoapAdaptorList {
public:
    using Adaptor = SoapDataAdaptor<Dtp, Soap>;

    SoapAdaptorList() = default;
    virtual ~SoapAdaptorList() { deleteAdaptors(); }
    SoapAdaptorList(const SoapAdaptorList&) = delete;
    SoapAdaptorList& operator=(const SoapAdaptorList&) = delete;

    size_t adaptorCount() const { return fAdaptors.size(); }

protected:
    // One adaptor per element; a failure frees the one just made, and the
    // destructor the ones before it.
    template <class AdaptorClass, class Container>
    void makeAdaptors(const Container& elements)
    {
        fAdaptors.reserve(elements.size());
        for (const auto& element : elements)
            append(std::make_unique<AdaptorClass>(&element));
    }
    void append(std::unique_ptr<Adaptor> adaptor)
    {
        fAdaptors.push_back(adaptor.get());
        adaptor.release();
    }
    void deleteAdaptors()
    {
        while (!fAdaptors.empty()) {
            delete fAdaptors.back();
            fAdaptors.pop_back();
        }
    }

    std::vector<Adaptor*> fAdaptors;
};

// For message fields that are arrays of pointers into the adaptors' objects.
template <class Dtp, class Soap>
class SoapPointerArrayHolder : public SoapAdaptorList<Dtp, Soap> {
public:
    // Filled on the first call; later calls return it unchanged.
    std::vector<Soap*>& getSoapArray()
    {
        if (fSoapArray.empty() && !this->fAdaptors.empty()) {
            fSoapArray.reserve(this->fAdaptors.size());
            for (auto* adaptor : this->fAdaptors)
                fSoapArray.push_back(adaptor->soapObject());
        }
        return fSoapArray;
    }

private:
    std::vector<Soap*> fSoapArray;
};

// For message fields that take copies of the adaptors' objects (which keep
// pointing into the adaptors, so the holder must outlive the call).
template <class Dtp, class Soap>
class SoapArrayHolder : public SoapAdaptorList<Dtp, Soap> {
public:
    ~SoapArrayHolder() override
    {
        // The adaptors go first, then the copies, each last to first.
        this->deleteAdaptors();
        while (!fSoapArray.empty())
            fSoapArray.pop_back();
    }

    std::vector<Soap>& getSoapArray()
    {
        if (fSoapArray.empty() && !this->fAdaptors.empty()) {
            fSoapArray.reserve(this->fAdaptors.size());
            for (auto* adaptor : this->fAdaptors)
                fSoapArray.push_back(*adaptor->soapObject());
        }
        return fSoapArray;
    }

private:
    std::vector<Soap> fSoapArray;
};

// One wide text as its UTF-8 form.
class WstringSoapDataAdaptor : public SoapDataAdaptor<std::wstring, std::string> {
public:
    using SoapDataAdaptor::SoapDataAdaptor;
    void convert() override;
};

// Every text of a list, in order, as UTF-8.
class WstringSoapArrayHolder : public SoapArrayHolder<std::wstring, std::string> {
public:
    explicit WstringSoapArrayHolder(const std::vector<std::wstring>& texts);
};

// The ID texts of a set of attribute IDs, in set order, without the two
// pseudo attributes that the server does not know.
class dtpAttribIDSoapArrayHolder : public SoapArrayHolder<std::wstring, std::string> {
public:
    explicit dtpAttribIDSoapArrayHolder(const std::set<dtpAttribID>& ids);
};
