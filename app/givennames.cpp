/*
 * Decides whether a word is a common given name by looking it up in a built-in table and, for a
 * hyphenated word, by the case of its letters or by its parts. The table and the word go through
 * the same folding, comparableName, so capitals and diacritics make no difference to a lookup. The
 * folded table is built and sorted once, on the first lookup, and is only read after that.
 * IsGivenName tries the whole word first, then the letter case on both sides of a single hyphen,
 * then a lookup of each part, and stops at the first test that settles the answer.
 */
#include "app/givennames.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// The common given names of each language, in lower case, each followed by
// a blank.  They are compared without diacritics, so they may be written
// with or without them; a name as often a surname stays out ("Lee",
// "Martin", "Ahmed", "Wang").
constexpr const char16_t* GivenNameLists[] = {
    // English
    u"aaron abigail adam adrian agnes aidan alan alastair albert alex alexander alexandra alfred alice "
    u"alison alistair amanda amber amelia amy andrea andrew angela angus anna anne annie anthony archibald "
    u"ashley audrey barbara beatrice becky benjamin bernadette beth bethany betty beverley billy brandon "
    u"brenda brendan brian bridget caitlin callum carl carol caroline carolyn catherine charles charlie "
    u"charlotte chloe christine christopher claire clare colin cynthia daniel daphne darren david deborah "
    u"debra declan denise derek diana diane donald donna dorothy dylan edith edmund edward edwin eileen "
    u"elaine eleanor elizabeth ellen emily emma eric esther ethan eugene evelyn fiona florence frances "
    u"frederick gail gareth gary gemma geoffrey gerald geraldine gillian gloria grace gwen gwendolyn "
    u"hannah harold harriet harry hazel heather helen henry hilary hugh iain ian ida irene isabel isabella "
    u"isobel jack jacob jacqueline jake james jamie jane janet janice jason jean jeffrey jennifer jenny "
    u"jeremy jerry jessica jill joan joanna joanne john jonathan joseph josephine joshua joyce judith judy "
    u"julia julian julie juliet justin karen katherine kathleen kathryn katie kenneth kevin kieran "
    u"kimberley kirsty lachlan larry laura lauren leah leonard lesley liam lillian linda lisa lorna louise "
    u"lucy luke lydia lynn malcolm margaret marion mark mary matthew maureen megan melanie melissa michael "
    u"michelle mildred miranda miriam molly naomi neil nicholas nicola nigel nina noah olivia oscar pamela "
    u"patricia patrick paul pauline penelope peter philip phillip phoebe rachel ralph rebecca rhys richard "
    u"robert robin rodney roger ronald rosemary ruth sally samantha samuel sandra sarah sean sharon sheila "
    u"shirley sophie stephanie stephen steven susan suzanne sylvia terence teresa theresa thomas timothy "
    u"tracey trevor valerie vanessa victoria vivian wendy william zoe ",
    // Irish, Scottish and Welsh
    u"aisling angharad aoife bronagh caoimhe cerys ciara cillian colm conor dafydd dara deirdre donal "
    u"eamon eamonn eleri emrys eoin fergal fionn gethin grainne gwyneth ieuan iwan maeve mairead niamh "
    u"oisin padraig rhiannon ronan seamus sinead siobhan sion siân una ",
    // German and Dutch
    u"achim andreas anke annette anouk bernd birgit bram brigitte claudia daan dieter dirk doris elke "
    u"erika femke fleur floor franz fritz gabriele georg gerhard gisela gudrun gunther günter hannelore "
    u"hans harald heike heinz helga helmut hendrik ilse ingrid jan jens jeroen joachim joost jörg jürgen "
    u"karin karl katrin klaus koen kurt lothar lotte lukas maarten manfred marco margit marieke markus "
    u"matthias mieke monika niels norbert petra pieter rainer ralf renate rolf rudolf rutger sabine sanne "
    u"siegfried silke sjoerd stefan susanne sven thijs thorsten tobias ulrike ursula uwe volker wolfgang "
    u"wouter ",
    // French
    u"adèle amélie antoine aurélie béatrice camille cécile céline delphine fabien fabrice florian "
    u"françoise frédéric geneviève hervé hélène isabelle josé juliette jérôme laetitia luc lucie léa "
    u"marguerite marie mathilde maxime nathalie pierre quentin raphaël rémi solène stéphane sylvie "
    u"sébastien valérie véronique yann yves élodie émilie ",
    // Spanish and Portuguese
    u"adriana afonso alberto alejandra alejandro alfonso alicia ana antonio beatriz bruna caio carla "
    u"carlos carmen catalina conceição cristina diego eduardo elena emilio enrique felipe fernanda "
    u"francisco fábio gabriel gabriela gonzalo gonçalo graça guadalupe guillermo ignacio inés iván jaime "
    u"javier jesús joana joaquim joaquín jorge joão juan juana julio leonardo leonor luana lucía luis "
    u"luísa manuel marcela marcelo margarita mariana mario marisol marta maría matheus miguel mónica "
    u"natalia paula pedro pilar rafael raquel ricardo roberto rocío rodrigo rui sergio sofía susana thiago "
    u"tiago valentina vinícius víctor ximena álvaro ",
    // Italian
    u"alessandra alessandro alessia antonella carlo chiara claudio daniela davide domenico elisa emanuele "
    u"enrico fabio federica federico francesca francesco gianluca giorgio giovanna giovanni giulia "
    u"giuseppe luca lucia luigi marcello matteo maurizio michele paola paolo pietro raffaele riccardo "
    u"roberta silvia simona stefania stefano vincenzo vittoria ",
    // Nordic and Finnish
    u"aino ann-charlotte anneli annika anu arnar arne astrid birgitta birna björn bjørn britt børge "
    u"camilla dag eero eeva einar elin erik eva frida gunnar gunnhildur gustav guðrún hanne hannu heikki "
    u"henrik hilde ilkka ingvar jaakko juha juhani jukka jussi jóhann jón kaarina kari karl-erik kerstin "
    u"kirsi kjell knut kristín lars leena leif lena liisa linnea magnus margareta markku mats matti mette "
    u"mikko minna niina nils ole olof oskar outi ove paavo pekka per pirjo ragnar ragnhild rasmus riitta "
    u"sari satu seppo sigrid sigríður sigrún solveig stig sune svein tapio timo torbjørn tove trond tuomas "
    u"tuula ulf ulla ville ólafur þórunn ",
    // Central and Eastern European, Baltic and Greek
    u"agnieszka aigars aleksander aleksandra alexandru andrei andrzej andrás attila balázs beata christina "
    u"cristian csaba dan dimitar dimitrios dorota eleni erzsébet ewa ferenc florin georgi georgios "
    u"gheorghe grzegorz györgy gábor ilze ioan ioana ioannis istván iulia ivan ivana ivo jacek jadwiga "
    u"jakub jana janusz jaroslav jelena jiří josef józsef jānis karolina katalin katarina katarzyna "
    u"kateřina konstantinos kristina krzysztof lenka lina lászló magdalena marcin marek maria marija "
    u"mariusz markéta martina małgorzata michał mihaela mihai milan miloš miroslav nadia nikola nikolaos "
    u"panagiotis pavel paweł petr piotr przemysław rafał rūta snežana sofia sonia sophia sorin stanisław "
    u"stoyan sławomir tadeusz tanja tereza tomas tomasz vasileios vesna vlad wojciech zbigniew zdeněk "
    u"zofia zoltán zoran zsuzsanna zsófia zuzana ágnes łukasz ",
    // Russian and Ukrainian, in Cyrillic and transliterated
    u"alexei alexey anastasia andrey artem boris dmitri dmitry evgeny galina igor irina kirill konstantin "
    u"ksenia larisa lyudmila maksim maxim mikhail nadezhda natalya nikita nikolai oksana oleg olga pyotr "
    u"sergei sergey svetlana tatiana tatyana vadim valery vasily viktor vladimir yekaterina yelena yulia "
    u"yuri александр алексей анастасия андрей анна антон артём борис вадим валентина валерий василий вера "
    u"виктор виктория владимир галина георгий григорий дарья денис дмитрий евгений евгения екатерина елена "
    u"елизавета иван игорь ирина кирилл константин ксения лариса леонид любовь людмила максим маргарита "
    u"марина мария михаил надежда наталья никита николай нина оксана олег ольга павел петр пётр роман "
    u"светлана сергей станислав тамара татьяна юлия юрий яна ярослав ",
    // Turkish, Arabic, Persian and Hebrew
    u"ahmet aisha amal amina amira arash avi avraham ayşe babak burak cem dov eitan elif emine emre esra "
    u"eyal farhad farzaneh fatemeh fatima fatma hakan hamza hana hasan hatice hossein hüseyin layla leila "
    u"leyla mahsa mariam maryam mehdi mehmet merve mohsen mona moshe nasrin noa nour parisa rania reza "
    u"salma samir samira sara selin serkan shira shirin tamar yael yasmin yasmine yehuda yosef zahra "
    u"zainab zeynep ziad ömer özge ",
    // South Asian
    u"aarav abhishek aditi aditya ajay amit amitabh ananya anil anjali ankit anup arjun ashok deepa deepak "
    u"divya gaurav geeta harsh jyoti kavita lakshmi manish meena meera neha nikhil pooja pradeep pranav "
    u"preeti priya rahul rajesh rakesh rohan rohit sachin sandeep sanjay santosh shalini shreya shweta "
    u"sita sneha sunil sunita swati uma vikram vinod ",
    // East and Southeast Asian
    u"agus akiko akira anh atsushi bo budi chao daisuke dewi dong-hyun duc eko eun-ji gang haoran haruka "
    u"hideki hiroko hiroshi hiroyuki hui hung huong hye-jin indah jae-won ji-hoon ji-woo ji-yeon jian "
    u"jianguo jie jin-woo jing jun kaori kazuo keiko kenji kenta koji linh mai makoto masako masato megumi "
    u"miki min min-ji min-jun ming minh naoki naoko nga ning noriko phuong ping putri qiang qing ren rina "
    u"ryo satoshi seo-yeon shinji sho siti soo-jin sri sung-min takashi takeshi taro thanh thao ting "
    u"tomoko trang tuan wahyu xiaoming xin xinyi xiu yichen ying yoko yong yoshiko young-ho yuki yuko "
    u"yusuke yuxin zhen zhi zhiwei zihan ",
    // African
    u"abena abiodun adaeze adebayo adeola ama amani amara ayodele babajide bola chidera chidi chinedu "
    u"chioma chukwuemeka emeka folake funmilayo ifeoma ikechukwu imani jabari kofi kwabena kwaku kwame "
    u"lindiwe neema ngozi nnamdi nomvula obinna olumide oluwaseun segun sibusiso sipho thabo thandiwe "
    u"themba tunde uchenna wanjiru yaw yetunde zanele zawadi zodwa "
};

// The letters that Unicode does not decompose, as their base letters.
constexpr std::pair<char16_t, const char16_t*> BaseLetters[] = {
    {u'\u00f8', u"o"}, {u'\u0142', u"l"}, {u'\u0131', u"i"}, {u'\u0111', u"d"},
    {u'\u00f0', u"d"}, {u'\u00fe', u"th"}, {u'\u00e6', u"ae"}};

// W in lower case without its diacritics: "María" and "MARIA" give "maria",
// "Bjørn" gives "bjorn".
String comparableName(QStringView W) {
  // Case folding comes first because BaseLetters holds only lower-case letters: "Ø" has to become
  // "ø" before it can be found there. Form D then splits a letter from its accents, so a
  // precomposed "í" and an "i" followed by a combining acute end up as the same text.
  const String Decomposed = W.toString().toCaseFolded().normalized(QString::NormalizationForm_D);
  String Result;
  // A starting size, not a limit: dropped marks shorten the text, while "þ" and "æ" become two
  // letters each. "þórunn" has 7 units once decomposed and gives the 7 of "thorunn".
  Result.reserve(Decomposed.size());
  for (const QChar C : Decomposed) {
    // Drops the accents that the decomposition split off. This reaches Cyrillic too: "й" is "и"
    // with a breve and "ё" is "е" with a diaeresis, so "Сергей" is compared as "сергеи" and "Пётр"
    // as "петр". Lookups still match because the table loses the same marks.
    if (C.category() == QChar::Mark_NonSpacing) continue;
    // A character that is not in BaseLetters, such as a hyphen or a Cyrillic letter, is kept as it
    // is. The hyphen must survive, since the lists hold names such as "karl-erik".
    const auto Base = std::find_if(std::begin(BaseLetters), std::end(BaseLetters),
                                   [C](const auto& Letter) { return C == Letter.first; });
    if (Base == std::end(BaseLetters))
      Result += C;
    else
      Result += QStringView(Base->second);
  }
  return Result;
}

// The names of GivenNameLists as they are compared, sorted.
const std::vector<String>& givenNames() {
  // A function-local static: the lambda runs on the first call alone, and the language makes
  // concurrent first callers wait for it. The vector is const and lives until the program ends, so
  // callers may keep the reference.
  static const std::vector<String> Names = [] {
    std::vector<String> Result;
    // The compiler joins the literals of a group with nothing between them, so the blank that ends
    // each line keeps the names apart: without it "alice" and "alison" would become the one entry
    // "alicealison". The blank that ends a group leaves an empty last part, which SkipEmptyParts
    // drops.
    for (const char16_t* List : GivenNameLists)
      for (const QStringView Name : QStringView(List).split(u' ', Qt::SkipEmptyParts))
        Result.push_back(comparableName(Name));
    // The binary search needs this order and compares with the same operator<; sorting by locale,
    // for instance, would make it miss names. The sort has to follow the folding, which moves
    // names: "łukasz" takes its place as "lukasz". Names that fold alike, such as "lucia" and
    // "lucía", stay in as duplicates, which a yes-or-no search does not mind.
    std::sort(Result.begin(), Result.end());
    return Result;
  }();
  return Names;
}

// Looks Word up as one piece, hyphens included. Signs around it are not removed: "Anna," keeps its
// comma through the folding and is not found.
bool isListedGivenName(QStringView Word) {
  const std::vector<String>& Names = givenNames();
  return std::binary_search(Names.begin(), Names.end(), comparableName(Word));
}

}  // namespace

// Word should come in the case it was written in, since the test on two parts reads capitals.
// "Xiao-ming" passes by its shape although "xiao" is not listed, while "XIAO-MING" goes on to the
// lookup of its parts and fails on "xiao".
bool IsGivenName(QStringView Word) {
  // Leaving here also avoids building the table for an empty word.
  if (Word.isEmpty()) return false;
  // The whole word goes first so that a name listed with its hyphen counts even when its parts are
  // not listed: "dong-hyun" in small letters is found here, though neither "dong" nor "hyun" has
  // an entry of its own.
  if (isListedGivenName(Word)) return true;
  // Skipping empty parts guarantees that front() below has a character to read, and a stray hyphen
  // adds no part: "Anna-" gives the single part "Anna".
  const QList<QStringView> Parts = Word.split(u'-', Qt::SkipEmptyParts);
  // A word without a hyphen has already failed the lookup, so nothing is left to try. The check
  // also keeps out a lone "-", which splits into no parts: all_of is true for an empty range and
  // would accept it.
  if (Parts.size() < 2) return false;
  // "Ji-hoon", "Xiao-ming"
  if (Parts.size() == 2 && Parts[0].front().isUpper() && Parts[1].front().isLower()) return true;
  // One unlisted part is enough to refuse the word: "Jean-Pierre" passes with "jean" and "pierre",
  // "Jean-Martin" fails on "martin". Names of three or more parts are decided here too, as the
  // letter case test takes exactly two.
  return std::all_of(Parts.begin(), Parts.end(), isListedGivenName);
}
