#pragma once
#include <QScrollArea>

class LiveEvents;
class PersonaLinkGrid;
class PersonaPortrait;
class PersonaSocialCard;
class QPushButton;
class TreskoBar;

// The persona page: who is behind NUBRIK (portrait, headline, claim, biography, facts and
// signature), the guide banner, the maker's link cards, the social profiles and a WhatsApp
// button, in one left-aligned column at most 980 wide that scrolls vertically. The link cards
// are built again whenever `live` changes, so the workshop card follows the next event. Its
// rules live in PersonaPageModel.
class PersonaView : public QScrollArea {
    Q_OBJECT
public:
    explicit PersonaView(LiveEvents& live, QWidget* parent = nullptr);

    QWidget* column() const { return content; }
    QWidget* hero() const { return heroBlock; }
    PersonaPortrait* portrait() const { return picture; }
    TreskoBar* guideBanner() const { return tresko; }
    QWidget* linksSection() const { return links; }
    PersonaLinkGrid* grid() const { return linkGrid; }
    QList<PersonaSocialCard*> socialCards() const { return socials; }
    QPushButton* chatButton() const { return chat; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeHero();
    QWidget* makeTextColumn();
    QWidget* makeLinks();
    QWidget* makeSocials();
    void rebuildLinks();

    LiveEvents& live;
    QWidget* content = nullptr;
    QWidget* heroBlock = nullptr;
    PersonaPortrait* picture = nullptr;
    TreskoBar* tresko = nullptr;
    QWidget* links = nullptr;
    PersonaLinkGrid* linkGrid = nullptr;
    QList<PersonaSocialCard*> socials;
    QPushButton* chat = nullptr;
};
