/*
 * Reads and writes one link record. Load clears the link, reads the QCHA tag and version, two flag
 * bytes and both owner names, then the keys. Save always writes version 1, with four presence
 * bytes and both bit counts. In both directions the keys follow in the order crypt peer public,
 * crypt own private, sign own private, sign peer public. The presence bytes use a different order.
 * The setters take ownership of keys built elsewhere.
 */
#include "KvSecureKernel/KeyLink.h"

namespace KvSecure {
namespace {

// The target is replaced only when the key loads whole, so a failed key leaves the field empty.
bool LoadKey(CKeyFileReader& file, std::unique_ptr<CRsaKey>& target) {
  auto key = std::make_unique<CRsaKey>();
  if (!key->Load(file)) return false;
  target = std::move(key);
  return true;
}

}  // namespace

void CKeyLink::Clear() {
  m_crypting = m_signing = false;
  m_cryptKeyBits = m_signKeyBits = 0;
  m_privateOwner.clear();
  m_publicOwner.clear();
  m_cryptPeerPublic.reset();
  m_cryptOwnPrivate.reset();
  m_signOwnPrivate.reset();
  m_signPeerPublic.reset();
}

bool CKeyLink::Load(CKeyFileReader& file) {
  // Nothing from an earlier record survives. A failure midway keeps whatever fields were read up
  // to that point.
  Clear();
  int version = 0;
  if (!ReadTag(file, "QCHA", version)) return false;
  uint8_t crypting = 0, signing = 0;
  if (!file.ReadByte(crypting) || !file.ReadByte(signing) || !ReadString(file, m_privateOwner) ||
      !ReadString(file, m_publicOwner)) {
    return false;
  }
  m_crypting = crypting != 0;
  m_signing = signing != 0;

  // Version 0 has no presence bytes: a crypting link holds both crypt keys
  // and a signing link both sign keys. Any digit but 1 reads as version 0.
  uint8_t present[4] = {1, 1, 1, 1};  // crypt own private, crypt peer public, sign own private, sign peer public
  // Version 1 adds the four presence bytes and the two bit counts.
  if (version == 1) {
    if (!file.ReadBytes(present, 4) || !file.ReadUInt32(m_cryptKeyBits) ||
        !file.ReadUInt32(m_signKeyBits)) {
      return false;
    }
  }
  // The peer public key is read before the own private key, matching the order in which Save
  // writes them, not the order of the presence bytes.
  if (m_crypting && present[1] && !LoadKey(file, m_cryptPeerPublic)) return false;
  if (m_crypting && present[0] && !LoadKey(file, m_cryptOwnPrivate)) return false;
  if (m_signing && present[2] && !LoadKey(file, m_signOwnPrivate)) return false;
  if (m_signing && present[3] && !LoadKey(file, m_signPeerPublic)) return false;

  // Version 0 derives the bit counts from key sizes. For example, a GetSize of 128 gives 1024.
  if (version != 1) {
    if (m_cryptPeerPublic) m_cryptKeyBits = 8 * m_cryptPeerPublic->GetSize();
    if (m_signOwnPrivate) m_signKeyBits = 8 * m_signOwnPrivate->GetSize();
  }
  return true;
}

void CKeyLink::Save(CKeyFileWriter& file) const {
  file.WriteTag("QCHA1");
  file.WriteByte(m_crypting ? 1 : 0);
  file.WriteByte(m_signing ? 1 : 0);
  file.WriteString(m_privateOwner);
  file.WriteString(m_publicOwner);
  // A key is marked present only when both its flag and its key are set. A crypting link without a
  // key therefore writes presence 0, and Load then skips that key.
  const bool cryptOwn = m_crypting && m_cryptOwnPrivate;
  const bool cryptPeer = m_crypting && m_cryptPeerPublic;
  const bool signOwn = m_signing && m_signOwnPrivate;
  const bool signPeer = m_signing && m_signPeerPublic;
  // The presence bytes go in the order crypt own, crypt peer, sign own, sign peer.
  file.WriteByte(cryptOwn);
  file.WriteByte(cryptPeer);
  file.WriteByte(signOwn);
  file.WriteByte(signPeer);
  file.WriteUInt32(m_cryptKeyBits);
  file.WriteUInt32(m_signKeyBits);
  if (cryptPeer) m_cryptPeerPublic->Save(file);
  if (cryptOwn) m_cryptOwnPrivate->Save(file);
  if (signOwn) m_signOwnPrivate->Save(file);
  if (signPeer) m_signPeerPublic->Save(file);
}

void CKeyLink::SetOwners(std::string privateOwner, std::string publicOwner) {
  m_privateOwner = std::move(privateOwner);
  m_publicOwner = std::move(publicOwner);
}

// Neither setter checks the keys against the flag. Save's presence test covers the mismatch.
void CKeyLink::SetCrypting(bool crypting, uint32_t bits, std::unique_ptr<CRsaKey> peerPublic,
                           std::unique_ptr<CRsaKey> ownPrivate) {
  m_crypting = crypting;
  m_cryptKeyBits = bits;
  m_cryptPeerPublic = std::move(peerPublic);
  m_cryptOwnPrivate = std::move(ownPrivate);
}

void CKeyLink::SetSigning(bool signing, uint32_t bits, std::unique_ptr<CRsaKey> ownPrivate,
                          std::unique_ptr<CRsaKey> peerPublic) {
  m_signing = signing;
  m_signKeyBits = bits;
  m_signOwnPrivate = std::move(ownPrivate);
  m_signPeerPublic = std::move(peerPublic);
}

}  // namespace KvSecure
